#pragma once

namespace console {

// Confines the process to what the register does once its menu runs: it
// reads standard input, writes standard output and standard error, gets and
// sets the terminal's settings, handles its signals and ends. Any other
// system call raises SIGSYS, whose handler restores the terminal before the
// program ends with that signal (the kernel's own probe calls, uprobe and
// uretprobe, pass before any filter sees them, and act only on probes the
// kernel placed). Call it once the terminal is set up and its signal
// handlers are installed. The echo may be written to standard input only
// where it goes there: its terminal is not standard output.
//
// Returns whether the process is confined. It runs on unconfined where the
// confinement cannot be had: a kernel without seccomp, a tool that refuses
// the filter (valgrind), a machine the filter is not written for, or a
// sanitizer build, whose run time makes calls of its own.
bool confine(bool echo_to_input);

} // namespace console
