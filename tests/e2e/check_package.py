"""The install and the Debian package: `cmake --install` puts the binary, the
manual page, the copyright file and the changelog where GNUInstallDirs says,
the installed binary runs a session as the built one does, the manual
renders without a warning, and the package carries its metadata, a stripped
binary and a machine-readable copyright file with the licence in LICENSE.

  check_package.py BUILD            the install and the package's contents
  check_package.py BUILD --lintian  lintian -I on the package

CTest runs the two as separate tests, so that a machine without lintian
shows the lintian check as skipped (tests/with_tools.py), not as passed."""

import gzip
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build")
LINTIAN = "--lintian" in sys.argv[1:]

SESSION = b"1ali\n2ali 8 0 16 30\n5ali\n9"
DOC = os.path.join("share", "doc", "attendance")
# The one tag allowed: lintian's note that the binary calls no function that
# _FORTIFY_SOURCE has a checked version of, so nothing to fortify.
ALLOWED_TAGS = {"hardening-no-fortify-functions"}


def run(*command, **options):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, **options).stdout


def build_package(directory):
    run("cpack", "-G", "DEB", "-B", directory, cwd=BUILD)
    debs = [name for name in os.listdir(directory) if name.endswith(".deb")]
    if len(debs) != 1:
        raise AssertionError("cpack made %r" % debs)
    return os.path.join(directory, debs[0])


def session_output(binary):
    done = subprocess.run([binary], input=SESSION, stdout=subprocess.PIPE, timeout=30)
    return done.returncode, done.stdout


def sections(binary):
    listing = run("readelf", "-W", "-S", binary, text=True)
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", listing, re.MULTILINE))


def changelog_field(changelog_gz, field):
    with tempfile.NamedTemporaryFile() as plain:
        with gzip.open(changelog_gz) as packed:
            plain.write(packed.read())
        plain.flush()
        return run("dpkg-parsechangelog", "-l", plain.name, "-S", field, text=True).strip()


def licence_text():
    """LICENSE from its permission notice on: the words the copyright file
    must carry, without the title and the copyright line."""
    with open(os.path.join(SOURCE, "LICENSE")) as licence:
        text = licence.read()
    return text[text.index("Permission is hereby granted"):].split()


class Scratch(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        self.root = self.scratch.name


class Installed(Scratch):
    """The installed tree, from `cmake --install` and from the package alike."""

    def assert_installed_tree(self, prefix):
        built = session_output(os.path.join(BUILD, "attendance"))
        self.assertEqual(built[0], 0)
        self.assertEqual(session_output(os.path.join(prefix, "bin", "attendance")), built)
        with gzip.open(os.path.join(prefix, "share", "man", "man1", "attendance.1.gz")) as page:
            manual = page.read()
        check = subprocess.run(["groff", "-ww", "-z", "-man"], input=manual,
                               stderr=subprocess.PIPE)
        self.assertEqual((check.returncode, check.stderr), (0, b""))
        self.assert_copyright(os.path.join(prefix, DOC, "copyright"))
        self.assertEqual(changelog_field(os.path.join(prefix, DOC, "changelog.gz"), "Source"),
                         "attendance")

    def assert_copyright(self, path):
        """Debian's machine-readable format: a header, one Files paragraph
        that covers everything, and the Expat (MIT) licence's own text."""
        with open(path) as copyright_file:
            paragraphs = [dict(re.findall(r"^(\S+): ?(.*(?:\n .*)*)", block, re.MULTILINE))
                          for block in copyright_file.read().strip().split("\n\n")]
        header, files, licence = paragraphs
        self.assertEqual(header["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(header["Upstream-Name"], "attendance")
        self.assertEqual((files["Files"], files["License"]), ("*", "Expat"))
        self.assertIn("The attendance project contributors", files["Copyright"])
        name, text = licence["License"].split("\n", 1)
        self.assertEqual(name, "Expat")
        self.assertEqual([word for word in text.split() if word != "."], licence_text())

    def test_cmake_install(self):
        prefix = os.path.join(self.root, "prefix")
        run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assert_installed_tree(prefix)

    def test_debian_package(self):
        deb = build_package(self.root)
        fields = dict(line.split(": ", 1) for line in
                      run("dpkg-deb", "-f", deb).decode().splitlines() if ": " in line)
        self.assertEqual(fields["Package"], "attendance")
        self.assertEqual(fields["Section"], "utils")
        self.assertEqual(fields["Maintainer"],
                         "The attendance project <maintainers@attendance.invalid>")
        self.assertIn("libc6", fields["Depends"])
        self.assertTrue(fields["Description"].startswith("interactive attendance register"))
        files = {line.split()[-1] for line in run("dpkg-deb", "-c", deb, text=True).splitlines()
                 if not line.startswith("d")}
        self.assertEqual(files, {"./usr/bin/attendance",
                                 "./usr/share/man/man1/attendance.1.gz",
                                 "./usr/share/doc/attendance/copyright",
                                 "./usr/share/doc/attendance/changelog.gz"})
        unpacked = os.path.join(self.root, "unpacked")
        run("dpkg", "-x", deb, unpacked)
        usr = os.path.join(unpacked, "usr")
        self.assert_installed_tree(usr)
        # The changelog's latest entry and the manual page's header name the
        # version packaged.
        self.assertEqual(changelog_field(os.path.join(usr, DOC, "changelog.gz"), "Version"),
                         fields["Version"])
        with gzip.open(os.path.join(usr, "share", "man", "man1", "attendance.1.gz"), "rt") as page:
            header = next(line for line in page if line.startswith(".TH "))
        self.assertIn('"attendance %s"' % fields["Version"], header)
        # Stripped of symbols and of the compiler's notes.
        self.assertFalse({".symtab", ".comment"} & sections(os.path.join(usr, "bin", "attendance")))


class Lintian(Scratch):
    def test_lintian_tags(self):
        deb = build_package(self.root)
        report = subprocess.run(["lintian", "-I", "--tag-display-limit", "0", deb],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        tags = set(re.findall(r"^[EWI]: attendance[^:]*: (\S+)", report.stdout, re.MULTILINE))
        self.assertEqual(tags - ALLOWED_TAGS, set(), report.stdout)
        # And it ran to the end: a crash or a bad option prints no tags either.
        self.assertEqual(report.returncode, 0, report.stderr)


def main():
    if LINTIAN:
        cases = [Lintian]
    else:
        cases = [Installed]
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
