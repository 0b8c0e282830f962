#!/usr/bin/env python3
"""Measures the register's speed and memory, each figure beside its floor
measured in the same run, and their ratio:

  (a) Google Benchmark: number and word reads and whole in-process sessions,
      through a pipe and at a terminal, each beside a baseline that does the
      least the same job needs;
  (b) a whole process from start to exit on the input "9", and its peak
      resident memory, through a pipe and on a pseudo-terminal, beside the C
      floor: a C program built with the same flags and confined by a filter
      of the same shape, that writes the menu, reads one key and echoes it;
  (c) a pipe session of half a million commands, beside cat passing the same
      output through a pipe to a reader (cat | cat), and the instructions a
      command takes (callgrind);
  (d) write calls and bytes per menu redraw on a pseudo-terminal;
  (e) the system calls of a terminal session typed slowly, from strace: the
      calls each key takes, and the ioctls between start and exit;
  (f) a session pasted into a pseudo-terminal at once, beside cat writing
      the same screen bytes to a pseudo-terminal, and the instructions it
      takes (callgrind).

Whole-process figures are medians of alternating runs. Each --baseline
BUILD (the build folder of another revision) is measured beside the
register in (b), (c) and (f), in the same run. Instruction counts are
printed beside those of the hand-tuned code this register replaced, the
line to beat. Run it on a release build: bench/run_benchmarks.py --build build
"""

import argparse
import json
import os
import platform
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The terminal test driver and the register's texts, from the tests.
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import texts  # noqa: E402


# The instruction counts of the hand-tuned register this one replaced
# (revision 78af12b), measured by this script's callgrind runs with
# --baseline on a build of it: the line to beat.
LINE_TO_BEAT = {"per pipe command": 1094.6, "pasted session": 110.8e6}


def machine():
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d cores, %s %s" % (model, os.cpu_count(), platform.system(), platform.release())


def header():
    print("  %-46s %14s   %-36s %14s   %s" % ("figure", "attendance  ", "floor", "", "ratio"))


def row(name, value, floor_name, floor_value, unit, precision=1):
    """One figure beside its floor; the ratio is the figure over the floor,
    so 1.00 is at the floor and below it is under."""
    ratio = value / floor_value if floor_value else float("inf")
    print("  %-46s %10.*f %-3s   %-36s %10.*f %-3s   %.3f" %
          (name, precision, value, unit, floor_name, precision, floor_value, unit, ratio))


def google_benchmark(build, quick):
    print("(a) reads and a whole session, in-process (time per iteration)")
    args = [os.path.join(build, "bench", "reads_bench"), "--benchmark_format=json"]
    if quick:
        args.append("--benchmark_min_time=0.01")
    report = json.loads(subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout)
    to_us = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    times = {b["name"]: b["real_time"] * to_us[b["time_unit"]] for b in report["benchmarks"]}
    header()
    for name, label, baseline in (
            ("number_read", "20,000 numbers read", "split and std::from_chars"),
            ("word_read", "10,000 words read", "split, copy into a 20-byte field"),
            ("session", "one session of 81 commands", "copying its input and output"),
            ("terminal_session", "the same at a terminal", "copying its keys and screen")):
        row(label, times[name], baseline, times[name + "_baseline"], "us", 2)


def launched(build, mode, rounds, stdin_path, programs):
    """Alternating runs of programs under the small C launcher, one figure a
    run; the figures of each program in a list, in the order given."""
    launch = os.path.join(build, "bench", "launch")
    done = subprocess.run([launch, mode, str(rounds), stdin_path, *programs], check=True,
                          stdout=subprocess.PIPE, text=True)
    figures = [[] for _ in programs]
    for line in done.stdout.splitlines():
        which, figure = line.split()
        figures[int(which)].append(float(figure))
    return figures


def whole_process(build, quick, scratch, baselines):
    time_rounds = 50 if quick else 1000
    memory_rounds = 10 if quick else 200
    print("(b) whole process on the input \"9\", beside the C floor confined by a filter of "
          "the same shape (medians of %d and %d alternating runs)" % (time_rounds, memory_rounds))
    nine = os.path.join(scratch, "nine")
    with open(nine, "wb") as f:
        f.write(b"9")
    floor = os.path.join(build, "bench", "c_floor")
    programs = [os.path.join(build, "attendance"), floor] + [
        os.path.join(path, "attendance") for _, path in baselines]
    header()
    for where, suffix in (("through a pipe", ""), ("on a terminal", "-terminal")):
        # The launcher forks each run itself: a child of this Python process
        # would pay for Python's fork and carry its resident pages.
        times = launched(build, "time" + suffix, time_rounds, nine, programs)
        peaks = launched(build, "memory" + suffix, memory_rounds, nine, programs)
        floor_time = statistics.median(times[1])
        floor_peak = statistics.median(peaks[1])
        for i, name in [(0, "")] + [(2 + k, b[0]) for k, b in enumerate(baselines)]:
            label = " (%s)" % name if name else ""
            row("start to exit " + where + label, statistics.median(times[i]), "C floor",
                floor_time, "us")
            row("peak resident memory " + where + label, statistics.median(peaks[i]),
                "C floor, peak at exit", floor_peak, "KiB", 0)


def instructions(argv, stdin_path=None, keys=None):
    """The instructions callgrind counts for one run of argv, its input a
    file or keys pasted into a pseudo-terminal; None without valgrind."""
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        counted = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + argv
        if keys is None:
            with open(stdin_path, "rb") as stdin:
                subprocess.run(counted, stdin=stdin, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=True)
        else:
            on_a_terminal(counted, keys)
        with open(out) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    return float(line.split()[1])
    return None


def instruction_rows(label, unit, per, counts, line_to_beat):
    """Each build's instruction count beside the line to beat."""
    for name, count in counts:
        if count is None:
            print("  %-46s skipped: valgrind is not installed" % label)
            return
        row(label + name, count / per, "the hand-tuned register", line_to_beat, unit, 1)


def session_input(cycles):
    """ali registered and given 31 days, then a listing of the table, ali's
    total, ali's days, an invalid key and a day for nobody, cycles times
    over; each command's line end (or the x after the 7) answers its key
    wait. 32 + 5 * cycles commands, then 9 to leave."""
    return b"".join((b"1ali\n", b"2ali 8 0 16 30\n" * 31,
                     b"3\n5ali\n4ali\n7\n2nobody\n" * cycles, b"9"))


def pipe_session(build, quick, scratch, baselines):
    cycles = 1000 if quick else 100000
    rounds = 3 if quick else 11
    commands = 32 + 5 * cycles
    session_in = os.path.join(scratch, "session.in")
    session_out = os.path.join(scratch, "session.out")
    with open(session_in, "wb") as f:
        f.write(session_input(cycles))
    program = os.path.join(build, "attendance")
    with open(session_in, "rb") as stdin, open(session_out, "wb") as out:
        subprocess.run([program], stdin=stdin, stdout=out, check=True)
    with open(session_out, "rb") as f:
        output = f.read()
    prompt = texts.MENU.rsplit(b"\n", 1)[1]  # the menu's last line
    assert output.endswith(prompt + b"9\n") and output.count(prompt) == commands + 1, \
        "the session did not run command by command to its end"
    mebibytes = len(output) / 2**20
    print("(c) a pipe session of %s commands, %.1f MiB out, beside cat | cat of the same "
          "output (medians of %d alternating runs)" % (format(commands, ","), mebibytes, rounds))

    def timed(command):
        started = time.perf_counter()
        subprocess.run(["bash", "-o", "pipefail", "-c", command], check=True)
        return time.perf_counter() - started

    commands_run = {
        "program": "'%s' < '%s' | cat > /dev/null" % (program, session_in),
        "cat": "cat '%s' | cat > /dev/null" % session_out,
    }
    times = {name: [] for name in commands_run}
    for i in range(rounds):
        order = list(commands_run) if i % 2 == 0 else list(reversed(commands_run))
        for name in order:
            times[name].append(timed(commands_run[name]))
    program_time = statistics.median(times["program"])
    cat_time = statistics.median(times["cat"])
    header()
    row("session through a pipe", program_time * 1e3, "cat output | cat > /dev/null",
        cat_time * 1e3, "ms")
    print("  output rate: attendance %.0f MiB/s, cat | cat %.0f MiB/s" %
          (mebibytes / program_time, mebibytes / cat_time))
    # Instructions counted on a smaller session of the same commands.
    counted_cycles = 200 if quick else 20000
    counted_in = os.path.join(scratch, "counted.in")
    with open(counted_in, "wb") as f:
        f.write(session_input(counted_cycles))
    builds = [("", build)] + [(" (%s)" % name, path) for name, path in baselines]
    counts = [(name, instructions([os.path.join(b, "attendance")], stdin_path=counted_in))
              for name, b in builds]
    instruction_rows("instructions per pipe command", "", 32 + 5 * counted_cycles, counts,
                     LINE_TO_BEAT["per pipe command"])


def traced_sessions(build, log, trace):
    """The terminal test driver, its sessions run under strace into log;
    None, saying so, where strace is not installed."""
    if shutil.which("strace") is None:
        print("  skipped: strace is not installed")
        return None
    import driver
    driver.BINARY = os.path.join(build, "attendance")
    driver.RUNNER = ["strace", "-o", log] + trace.split() + ["-e", "signal=none"]
    return driver


def redraw_writes(build, scratch):
    print("(d) a menu redraw on a pseudo-terminal")
    log = os.path.join(scratch, "strace.log")
    driver = traced_sessions(build, log, "-e trace=read,write")
    if driver is None:
        return

    redraws = 20
    with driver.Session() as s:
        s.expect(texts.SCREEN)
        for _ in range(redraws):
            s.press(b"7", driver.refused_key(b"7"))
            s.press(b"x", texts.SCREEN)
        s.press(b"9", b"9\r\n")
        s.wait_exit()
    calls = []
    with open(log) as f:
        for line in f:
            found = re.match(r"(read|write)\((\d+),.*\)\s+=\s+(-?\d+)", line)
            if found:
                calls.append((found.group(1), int(found.group(2)), int(found.group(3))))
    # The writes between two reads of standard input, [calls, bytes] a group:
    # after each key wait's read they are one redraw, after each "7" its answer.
    groups = []
    for name, fd, result in calls:
        if name == "read" and fd == 0:
            groups.append([0, 0])
        elif name == "write" and fd == 1 and groups:
            groups[-1][0] += 1
            groups[-1][1] += result
    screen_bytes = len(texts.CLEAR + texts.MENU)  # as written: the terminal adds the CRs
    redraw = [g for g in groups if g[1] == screen_bytes]
    writes = statistics.mean(g[0] for g in redraw)
    size = statistics.mean(g[1] for g in redraw)
    print("  %-34s %10.1f write calls, %d bytes (%d redraws seen)" %
          ("per redraw", writes, size, len(redraw)))


def session_calls(build, scratch):
    print("(e) system calls of a terminal session typed slowly")
    log = os.path.join(scratch, "strace-session.log")
    driver = traced_sessions(build, log, "")
    if driver is None:
        return

    keys = [b"1", b"a", b"l", b"x", b"\x7f", b"i", b"\n", b" ", b"2", b"a", b"l", b"i", b" ",
            b"8", b" ", b"0", b" ", b"9", b" ", b"0", b"\n", b" ", b"7", b"x", b"9"]
    with driver.Session() as s:
        s.expect(texts.SCREEN)
        for key in keys:
            time.sleep(0.05)  # strace's child is the register: wait out each key
            os.write(s.master, key)
        s.wait_exit()
    calls = []
    with open(log) as f:
        for line in f:
            found = re.match(r"(\w+)\((\d*)", line)
            if found:
                request = "TIOCGPGRP" if "TIOCGPGRP" in line else None
                calls.append((found.group(1), found.group(2), request))
    # From the confinement, once key mode is set at start, to the foreground
    # check before the settings are restored at the end.
    first = max(i for i, (name, _, _) in enumerate(calls) if name == "seccomp")
    last = max(i for i, (_, _, request) in enumerate(calls) if request == "TIOCGPGRP")
    between = calls[first + 1:last]
    reads = sum(1 for name, fd, _ in between if name == "read" and fd == "0")
    print("  %-34s %10d" % ("keys typed", len(keys)))
    for name in ("ppoll", "read", "write", "ioctl"):
        count = sum(1 for call, _, _ in between if call == name)
        print("  %-34s %10.2f a key (%d in all)" % (name, count / reads, count))
    others = sorted({name for name, _, _ in between} - {"ppoll", "read", "write", "ioctl"})
    print("  %-34s %10s" % ("other calls", ", ".join(others) or "none"))


def pasted_keys(cycles):
    """What an operator pastes: employees registered, days recorded and
    lists, totals and invalid keys, each key wait answered."""
    keys = [b"1id%d\nx" % i for i in range(20)]
    keys += [b"2id%d 8 0 16 30\nx" % (i % 20) for i in range(100)]
    keys += [b"3x4id%d\nx5id%d\nx7x" % (i % 20, i % 20) for i in range(cycles)]
    return b"".join(keys) + b"9"


def on_a_terminal(argv, keys=b""):
    """Runs argv with standard input and output on a fresh pseudo-terminal,
    writes keys into it at once as soon as it has drawn something (by then
    the register has taken the terminal over), and reads its screen to the
    end, as a terminal emulator would; the seconds from start to the end of
    the screen, and the screen."""
    master, slave = os.openpty()
    started = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(slave)
    os.set_blocking(master, False)
    screen = []
    while True:
        wanted = [master] if keys and screen else []
        readable, writable, _ = select.select([master], wanted, [], 10)
        if not readable and not writable:
            raise AssertionError("the terminal went quiet")
        if writable:
            keys = keys[os.write(master, keys[:4096]):]
        if readable:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the slave side closed: the screen is complete
                break
            if not chunk:
                break
            screen.append(chunk)
    took = time.perf_counter() - started
    proc.wait()
    os.close(master)
    return took, b"".join(screen)


def pasted_session(build, quick, scratch, baselines):
    cycles = 100 if quick else 2000
    rounds = 3 if quick else 11
    keys = pasted_keys(cycles)
    program = os.path.join(build, "attendance")
    _, screen = on_a_terminal([program], keys)
    # What the register wrote: the terminal turned each line end into CR LF.
    written = os.path.join(scratch, "screen.out")
    with open(written, "wb") as f:
        f.write(screen.replace(b"\r\n", b"\n"))
    print("(f) a session of %d KiB of keys pasted into a pseudo-terminal, %.1f MiB of screen, "
          "beside cat of the same screen (medians of %d alternating runs)"
          % (len(keys) // 1024, len(screen) / 2**20, rounds))
    times = {"program": [], "cat": []}
    for i in range(rounds):
        order = ("program", "cat") if i % 2 == 0 else ("cat", "program")
        for name in order:
            if name == "program":
                took, got = on_a_terminal([program], keys)
            else:
                took, got = on_a_terminal(["cat", written])
            assert got == screen, "%s drew another screen" % name
            times[name].append(took)
    header()
    row("pasted session on a terminal", statistics.median(times["program"]) * 1e3,
        "cat of its screen to a terminal", statistics.median(times["cat"]) * 1e3, "ms")
    if quick:
        return  # the line to beat is for the full session
    builds = [("", build)] + [(" (%s)" % name, path) for name, path in baselines]
    counts = [(name, instructions([os.path.join(b, "attendance")], keys=keys))
              for name, b in builds]
    instruction_rows("instructions of the pasted session", "M", 1e6, counts,
                     LINE_TO_BEAT["pasted session"] / 1e6)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the release build folder")
    parser.add_argument("--quick", action="store_true", help="small sizes, to check the script")
    parser.add_argument("--baseline", action="append", default=[], metavar="NAME=BUILD",
                        help="another revision's build folder, measured beside this one")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    baselines = [tuple(b.split("=", 1)) if "=" in b else (os.path.basename(b), b)
                 for b in args.baseline]
    baselines = [(name, os.path.abspath(path)) for name, path in baselines]
    print("machine:", machine(), flush=True)
    with tempfile.TemporaryDirectory() as scratch:
        google_benchmark(build, args.quick)
        whole_process(build, args.quick, scratch, baselines)
        pipe_session(build, args.quick, scratch, baselines)
        redraw_writes(build, scratch)
        session_calls(build, scratch)
        pasted_session(build, args.quick, scratch, baselines)


if __name__ == "__main__":
    main()
