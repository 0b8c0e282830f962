"""The release binary is built hardened: position independent, full RELRO
(read-only relocations, bound at load), a stack that is not executable, and
with the stack protector. And it needs the C library alone: no C++ runtime,
whose pages it would map and whose calls its filter does not allow."""

import subprocess
import sys
import unittest

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "build/attendance"


def readelf(*flags):
    return subprocess.run(["readelf", "-W", *flags, BINARY], check=True,
                          stdout=subprocess.PIPE, text=True).stdout


class Hardening(unittest.TestCase):
    def test_position_independent(self):
        self.assertIn("DYN (Position-Independent Executable", readelf("-h"))

    def test_full_relro(self):
        self.assertIn("GNU_RELRO", readelf("-l"))
        dynamic = readelf("-d")
        self.assertRegex(dynamic, r"\(FLAGS\).*BIND_NOW")
        self.assertRegex(dynamic, r"\(FLAGS_1\).*NOW")

    def test_stack_not_executable(self):
        # One object without a .note.GNU-stack makes the linker ask for RWE.
        # Type, offset, addresses, sizes, then the flags (R, W, E) and the alignment.
        stack = [line.split() for line in readelf("-l").splitlines()
                 if line.split()[:1] == ["GNU_STACK"]]
        self.assertEqual(len(stack), 1)
        self.assertEqual("".join(stack[0][6:-1]), "RW")

    def test_stack_protector(self):
        self.assertIn("__stack_chk_fail", readelf("--dyn-syms"))

    def test_the_c_library_alone(self):
        needed = [line.split("[")[1].rstrip("]") for line in readelf("-d").splitlines()
                  if "(NEEDED)" in line]
        self.assertEqual(needed, ["libc.so.6"])


if __name__ == "__main__":
    unittest.main()
