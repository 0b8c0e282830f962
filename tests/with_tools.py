"""Runs a test that needs tools beyond the build's own, or reports it
skipped with the missing tools named.

  with_tools.py TOOL... -- COMMAND...

A TOOL is a program's name, looked up on PATH, or NAME=PATH for a program
configure looked for: where it found it, or NAME-NOTFOUND. When a tool is
missing this prints which and exits with status 77, which CTest (told so
by SKIP_RETURN_CODE) reports as "Skipped"; otherwise COMMAND runs in its
place."""

import os
import shutil
import sys


def present(tool):
    name, _, path = tool.partition("=")
    if not path:
        return shutil.which(name) is not None
    return os.path.isfile(path) and os.access(path, os.X_OK)


def main(arguments):
    split = arguments.index("--")
    tools, command = arguments[:split], arguments[split + 1:]
    missing = [tool.partition("=")[0] for tool in tools if not present(tool)]
    if missing:
        print("not installed: %s; the test is skipped" % ", ".join(missing))
        return 77
    sys.stdout.flush()
    os.execvp(command[0], command)
    return 1  # not reached: execvp replaces this process or raises


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
