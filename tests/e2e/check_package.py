"""The install and the Debian package: `cmake --install` puts the binary and
the manual page where GNUInstallDirs says, the manual renders without a
warning, and the package carries its metadata and a binary that runs."""

import gzip
import os
import subprocess
import sys
import tempfile
import unittest

from driver import PIPE_MENU

BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "build"
SESSION = b"1ali\n2ali 8 0 16 30\n5ali\n9"
ANSWER = (PIPE_MENU + b"1\nEnter ID:Darj shod\n" +
          PIPE_MENU + b"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : Saat e Khoroj : "
                 b"Daghighe e Khoroj : Sabt shod" +
          PIPE_MENU + b"5\nEnter ID:Karkard = 8:30\n" + PIPE_MENU + b"9\n")


def run(*command, **options):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, **options).stdout


class Package(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        self.root = self.scratch.name

    def assert_installed_tree(self, prefix):
        binary = os.path.join(prefix, "bin", "attendance")
        self.assertEqual(run(binary, input=SESSION), ANSWER)
        with gzip.open(os.path.join(prefix, "share", "man", "man1", "attendance.1.gz")) as page:
            manual = page.read()
        check = subprocess.run(["groff", "-ww", "-z", "-man"], input=manual,
                               stderr=subprocess.PIPE)
        self.assertEqual((check.returncode, check.stderr), (0, b""))

    def test_cmake_install(self):
        prefix = os.path.join(self.root, "prefix")
        run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assert_installed_tree(prefix)

    def test_debian_package(self):
        run("cpack", "-G", "DEB", "-B", self.root, cwd=BUILD)
        debs = [name for name in os.listdir(self.root) if name.endswith(".deb")]
        self.assertEqual(len(debs), 1)
        deb = os.path.join(self.root, debs[0])
        fields = dict(line.split(": ", 1) for line in
                      run("dpkg-deb", "-f", deb).decode().splitlines() if ": " in line)
        self.assertEqual(fields["Package"], "attendance")
        self.assertEqual(fields["Section"], "utils")
        self.assertEqual(fields["Maintainer"],
                         "The attendance project <maintainers@attendance.invalid>")
        self.assertIn("libc6", fields["Depends"])
        self.assertTrue(fields["Description"].startswith("interactive attendance register"))
        unpacked = os.path.join(self.root, "unpacked")
        run("dpkg", "-x", deb, unpacked)
        self.assert_installed_tree(os.path.join(unpacked, "usr"))


if __name__ == "__main__":
    unittest.main()
