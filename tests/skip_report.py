"""A check that cannot run for want of a tool is reported as skipped, never
as passed: with tmux hidden from PATH, CTest reports the drawing test as
"Skipped", naming tmux; with strace hidden, the unittest runner exits with
the skip code for the tests that need it, naming it.

  skip_report.py CTEST LINE_MODE_BUILD_FOLDER   (run from tests/e2e)"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CTEST, LINE_MODE = sys.argv[1:3]


def without(tool):
    """The environment with a PATH of one folder of its own that has every
    program PATH has but tool; the folder, to remove."""
    folder = tempfile.mkdtemp()
    for directory in os.environ.get("PATH", "").split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            if name != tool and not os.path.lexists(os.path.join(folder, name)):
                os.symlink(os.path.join(directory, name), os.path.join(folder, name))
    return dict(os.environ, PATH=folder), folder


class SkipsAreReported(unittest.TestCase):
    def test_ctest_reports_a_test_whose_tool_is_missing_as_skipped(self):
        env, folder = without("tmux")
        self.addCleanup(shutil.rmtree, folder)
        done = subprocess.run([CTEST, "--test-dir", LINE_MODE, "-V", "-R", "^terminal_drawing$"],
                              env=env, stdout=subprocess.PIPE, text=True, timeout=120)
        self.assertIn("not installed: tmux", done.stdout)
        self.assertIn("terminal_drawing (Skipped)", done.stdout)

    def test_tests_that_skip_for_a_missing_tool_exit_with_the_skip_code(self):
        env, folder = without("strace")
        self.addCleanup(shutil.rmtree, folder)
        done = subprocess.run([sys.executable, os.path.join(HERE, "unittests.py"),
                               "test_edges.EchoThatCannotBeWritten"],
                              env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=120)
        self.assertEqual(done.returncode, 77, done.stdout)
        self.assertIn("strace is not installed", done.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
