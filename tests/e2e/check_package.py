"""The install and the Debian package: `cmake --install --strip` puts the
stripped binary, the manual page, the copyright file and the changelog
where GNUInstallDirs says, the installed binary runs a session as the built
one does, the manual renders without a warning, and the package carries
its metadata, the same stripped binary and a machine-readable copyright
file with the licence in LICENSE.

  check_package.py BUILD                 the install and the package's contents
  check_package.py BUILD --lintian       lintian -I on the package
  check_package.py BUILD --reproducible  the package built again, in other
                                         folders, is the same bytes

CTest runs each as a test of its own, so that a machine without lintian
shows the lintian check as skipped (tests/with_tools.py), not as passed."""

import gzip
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build")
LINTIAN = "--lintian" in sys.argv[1:]
REPRODUCIBLE = "--reproducible" in sys.argv[1:]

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
        # As built, and as README installs it: stripped, as the package's is.
        for name, options, stripped in [("as built", [], False),
                                        ("stripped", ["--strip"], True)]:
            with self.subTest(name):
                prefix = os.path.join(self.root, name)
                run("cmake", "--install", BUILD, "--prefix", prefix, *options)
                self.assert_installed_tree(prefix)
                if stripped:
                    binary = os.path.join(prefix, "bin", "attendance")
                    self.assertFalse({".symtab", ".comment"} & sections(binary))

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
        # The very program a stripped install gives.
        prefix = os.path.join(self.root, "prefix")
        run("cmake", "--install", BUILD, "--prefix", prefix, "--strip")
        with open(os.path.join(usr, "bin", "attendance"), "rb") as packaged, \
                open(os.path.join(prefix, "bin", "attendance"), "rb") as installed:
            self.assertTrue(packaged.read() == installed.read(),
                            "the packaged program is not the installed one")


class Lintian(Scratch):
    def test_lintian_tags(self):
        deb = build_package(self.root)
        report = subprocess.run(["lintian", "-I", "--tag-display-limit", "0", deb],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        tags = set(re.findall(r"^[EWI]: attendance[^:]*: (\S+)", report.stdout, re.MULTILINE))
        self.assertEqual(tags - ALLOWED_TAGS, set(), report.stdout)
        # And it ran to the end: a crash or a bad option prints no tags either.
        self.assertEqual(report.returncode, 0, report.stderr)


def package_from(source, folder, umask=None, epoch=None):
    """The package made as README makes it, with the program preset, here
    from source in folder; the date is the package's own unless epoch is
    given as SOURCE_DATE_EPOCH."""
    environment = dict(os.environ)
    environment.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        environment["SOURCE_DATE_EPOCH"] = str(epoch)
    options = {"env": environment, "umask": -1 if umask is None else umask}
    build = os.path.join(folder, "build")
    run("cmake", "--preset", "program", "-S", source, "-B", build, **options)
    run("cmake", "--build", build, **options)
    return repackage(build, os.path.join(folder, "package"), **options)


def repackage(build, folder, **options):
    run("cpack", "-G", "DEB", "-B", folder, "--config", os.path.join(build, "CPackConfig.cmake"),
        **options)
    (deb,) = [name for name in os.listdir(folder) if name.endswith(".deb")]
    with open(os.path.join(folder, deb), "rb") as package:
        return package.read()


def ar_members(deb):
    """The members of a .deb: (name, mtime, uid, gid, content) each."""
    if not deb.startswith(b"!<arch>\n"):
        raise AssertionError("not an ar archive")
    members, at = [], 8
    while at < len(deb):
        header = deb[at:at + 60]
        size = int(header[48:58])
        members.append((header[:16].decode().rstrip().rstrip("/"), int(header[16:28]),
                        int(header[28:34]), int(header[34:40]), deb[at + 60:at + 60 + size]))
        at += 60 + size + size % 2
    return members


def git_toplevel(source):
    """The top of the git checkout that source is, or None."""
    if shutil.which("git") is None:
        return None
    done = subprocess.run(["git", "-C", source, "rev-parse", "--show-toplevel"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    top = done.stdout.strip()
    return top if done.returncode == 0 and os.path.realpath(top) == os.path.realpath(source) \
        else None


def changelog_date(source):
    return int(run("dpkg-parsechangelog", "-l", os.path.join(source, "packaging", "changelog"),
                   "-S", "Timestamp", text=True))


def copy_of_source(where):
    """The source as it stands, without its git history or build folders."""
    def left_out(folder, names):
        top = os.path.samefile(folder, SOURCE)
        return [name for name in names
                if name == "__pycache__" or top and (name == ".git" or name.startswith("build"))]
    shutil.copytree(SOURCE, where, ignore=left_out, symlinks=True)
    return where


class Reproducible(unittest.TestCase):
    """Debian's rules for a reproducible package: every member dated no
    later than SOURCE_DATE_EPOCH, which is the time of the source's last
    commit, or outside a git checkout the date of the changelog's latest
    entry; owned by root, with fixed modes whatever the umask, the files in
    sorted order; gzip headers without a name or a time. Two builds of the
    same source in two folders then make the same bytes."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = cls.scratch.name
        cls.deb = package_from(SOURCE, os.path.join(cls.root, "one"))

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def assert_reproducible(self, deb, epoch):
        ar = ar_members(deb)
        self.assertEqual([member[0] for member in ar],
                         ["debian-binary", "control.tar.gz", "data.tar.gz"])
        for name, mtime, uid, gid, content in ar:
            self.assertEqual((name, mtime, uid, gid), (name, epoch, 0, 0))
            if name.endswith(".gz"):
                flags, gzip_mtime = content[3], int.from_bytes(content[4:8], "little")
                self.assertEqual((name, flags & 0x08, gzip_mtime), (name, 0, 0),
                                 "a gzip header with a file name or a time")
                with tarfile.open(fileobj=io.BytesIO(content)) as tar:
                    self.assert_tar_members(name, tar.getmembers(), epoch)

    def assert_tar_members(self, archive, members, epoch):
        for member in members:
            executable = member.isdir() or member.name == "./usr/bin/attendance"
            self.assertEqual((member.name, member.mtime, member.uid, member.gid, member.uname,
                              member.gname, member.mode),
                             (member.name, epoch, 0, 0, "root", "root",
                              0o755 if executable else 0o644), archive)
        if archive == "data.tar.gz":
            names = [member.name for member in members]
            self.assertEqual(names, sorted(names))

    def test_two_builds_in_two_folders_make_the_same_package(self):
        again = package_from(SOURCE, os.path.join(self.root, "two"))
        self.assertTrue(again == self.deb, "the two packages differ")
        top = git_toplevel(SOURCE)
        epoch = int(run("git", "-C", top, "log", "-1", "--format=%ct")) if top \
            else changelog_date(SOURCE)
        self.assert_reproducible(self.deb, epoch)

    def test_a_date_the_builder_gives_is_the_date(self):
        build = os.path.join(self.root, "one", "build")
        epoch = 1500000000
        deb = repackage(build, os.path.join(self.root, "given"),
                        env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))
        self.assert_reproducible(deb, epoch)

    def test_outside_git_under_any_umask(self):
        """A copy of the source, unpacked inside another git repository whose
        history is none of its own, built by one whose umask lets no one
        else read: dated by the changelog, folders 0755 all the same."""
        outer = os.path.join(self.root, "outer")
        os.mkdir(outer)
        if shutil.which("git") is not None:
            run("git", "-C", outer, "init", "-q")
            run("git", "-C", outer, "-c", "user.name=someone", "-c", "user.email=someone@invalid",
                "commit", "-q", "--allow-empty", "-m", "another history",
                env=dict(os.environ, GIT_COMMITTER_DATE="@1000000000 +0000"))
        source = copy_of_source(os.path.join(outer, "attendance"))
        deb = package_from(source, os.path.join(self.root, "copy"), umask=0o077)
        self.assert_reproducible(deb, changelog_date(SOURCE))


def main():
    if LINTIAN:
        cases = [Lintian]
    elif REPRODUCIBLE:
        cases = [Reproducible]
    else:
        cases = [Installed]
    loader = unittest.TestLoader()
    suite = unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
