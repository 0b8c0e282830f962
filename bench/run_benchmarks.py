#!/usr/bin/env python3
"""Measures the register's speed and memory, each figure beside a baseline
taken in the same run:

  (a) Google Benchmark: number and word reads, one whole in-process session;
  (b) a whole process from start to exit on the input "9", and its peak
      memory, beside an empty C++ program built with the same flags;
  (c) a pipe session of mixed commands, in commands per second, beside cat
      passing the same output through a pipe;
  (d) write calls and bytes per menu redraw on a pseudo-terminal.

Run it on a release build: bench/run_benchmarks.py --build build
"""

import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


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


def row(name, value, baseline, unit, lower_is_better=True):
    ratio = value / baseline if baseline else float("inf")
    word = "x the baseline" if lower_is_better else "x the baseline's rate"
    print("  %-34s %12.3f %-8s baseline %12.3f %-8s (%.2f%s)" %
          (name, value, unit, baseline, unit, ratio, word))


def google_benchmark(build, quick):
    print("(a) reads and a whole session, in-process (time per iteration)")
    args = [os.path.join(build, "bench", "reads_bench"), "--benchmark_format=json"]
    if quick:
        args.append("--benchmark_min_time=0.01")
    report = json.loads(subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout)
    times = {b["name"]: (b["real_time"], b["time_unit"]) for b in report["benchmarks"]}
    for name in ("number_read", "word_read", "session"):
        value, unit = times[name]
        base, base_unit = times[name + "_baseline"]
        assert unit == base_unit
        row(name, value, base, unit)


def run_once(binary, stdin_path):
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        started = time.perf_counter()
        subprocess.run([binary], stdin=stdin, stdout=out, check=True)
        return time.perf_counter() - started


def peak_kib(binary, stdin_path):
    """Peak resident memory as GNU time reports it: the same small launcher
    for the program and its baseline."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", binary], stdin=stdin, stdout=out,
                              stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1])


def whole_process(build, quick, scratch):
    runs = 30 if quick else 500
    print("(b) whole process, start to exit on the input \"9\" (median of %d runs)" % runs)
    nine = os.path.join(scratch, "nine")
    with open(nine, "wb") as f:
        f.write(b"9")
    program = os.path.join(build, "attendance")
    empty = os.path.join(build, "bench", "empty_main")
    times = {program: [], empty: []}
    for _ in range(runs):
        for binary in times:
            times[binary].append(run_once(binary, nine))
    row("start to exit", statistics.median(times[program]) * 1e6,
        statistics.median(times[empty]) * 1e6, "us")
    if os.path.exists("/usr/bin/time"):
        row("peak resident memory", peak_kib(program, nine), peak_kib(empty, nine), "KiB")


def mixed_commands(count):
    """count commands: register 20 employees, then days, listings, totals,
    table listings and invalid keys in turn, each with its key wait."""
    parts = [b"1id%d\n" % i for i in range(20)]
    cycle = [lambda i: b"2id%d 8 0 16 30\n" % (i % 20), lambda i: b"4id%d\n" % (i % 20),
             lambda i: b"5id%d\n" % (i % 20), lambda i: b"3\n", lambda i: b"7x"]
    for i in range(count - 21):
        parts.append(cycle[i % len(cycle)](i))
    parts.append(b"9")
    return b"".join(parts)


def pipe_session(build, quick, scratch):
    count = 10000 if quick else 1000000
    print("(c) a pipe session of %d mixed commands" % count)
    session_in = os.path.join(scratch, "session.in")
    session_out = os.path.join(scratch, "session.out")
    with open(session_in, "wb") as f:
        f.write(mixed_commands(count))
    program = os.path.join(build, "attendance")
    with open(session_in, "rb") as stdin, open(session_out, "wb") as out:
        subprocess.run([program], stdin=stdin, stdout=out, check=True)

    def timed(command):
        started = time.perf_counter()
        subprocess.run(["bash", "-c", command], check=True)
        return time.perf_counter() - started

    program_time = min(timed("'%s' < '%s' | cat > /dev/null" % (program, session_in))
                       for _ in range(3))
    cat_time = min(timed("cat '%s' | cat > /dev/null" % session_out) for _ in range(3))
    megabytes = os.path.getsize(session_out) / 1e6
    print("  output: %.1f MB" % megabytes)
    row("commands per second", count / program_time, count / cat_time, "cmd/s",
        lower_is_better=False)


def redraw_writes(build, scratch):
    print("(d) a menu redraw on a pseudo-terminal")
    if shutil.which("strace") is None:
        print("  skipped: strace is not installed")
        return
    log = os.path.join(scratch, "strace.log")
    os.environ["ATTENDANCE_BINARY"] = os.path.join(build, "attendance")
    os.environ["ATTENDANCE_RUNNER"] = "strace -o %s -e trace=read,write -e signal=none" % log
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
    import driver

    redraws = 20
    with driver.Session() as s:
        s.expect(driver.SCREEN)
        for _ in range(redraws):
            s.press(b"7", b"7\r\nInvalid Selection.\r\n")
            s.press(b"x", driver.SCREEN)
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
    screen_bytes = len(driver.SCREEN) - driver.SCREEN.count(b"\r")  # the terminal adds the CRs
    redraw = [g for g in groups if g[1] == screen_bytes]
    writes = statistics.mean(g[0] for g in redraw)
    size = statistics.mean(g[1] for g in redraw)
    print("  %-34s %12.1f write calls, %d bytes (%d redraws seen)" %
          ("per redraw", writes, size, len(redraw)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the release build folder")
    parser.add_argument("--quick", action="store_true", help="small sizes, to check the script")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    print("machine:", machine(), flush=True)
    with tempfile.TemporaryDirectory() as scratch:
        google_benchmark(build, args.quick)
        whole_process(build, args.quick, scratch)
        pipe_session(build, args.quick, scratch)
        redraw_writes(build, scratch)


if __name__ == "__main__":
    main()
