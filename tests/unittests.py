"""Runs unittest tests as one CTest test, and says how they went in the way
CTest reads it:

  unittests.py NAME...   the modules, classes or tests, as unittest names them

Exits with 1 when a test failed, with 77 (which CTest, told so by
SKIP_RETURN_CODE, reports as "Skipped") when none failed but one was skipped,
a tool or a feature of the machine missing, each skip named with its reason,
and with 0 when every test ran and passed."""

import os
import sys
import unittest

SKIPPED = 77


def main(names):
    sys.path.insert(0, os.getcwd())  # the tests' folder, as python -m unittest has it
    suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        for test, reason in result.skipped:
            print("skipped: %s: %s" % (test.id(), reason))
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
