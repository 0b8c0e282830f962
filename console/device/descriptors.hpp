#pragma once

#include <string_view>

namespace console {

// Standard input, output and error at the level of their descriptors, as
// both devices use them.

// What standard error says before the reason when a stream fails.
inline constexpr std::string_view input_failure = "attendance: cannot read standard input: ";
inline constexpr std::string_view output_failure = "attendance: cannot write to standard output: ";
inline constexpr std::string_view echo_failure = "attendance: cannot write to the terminal: ";

// Ends the program with status 1, the terminal's settings back, saying on
// standard error what failed and why (error): input that cannot be read
// means the wrong input, and output that cannot be written is lost work the
// operator would not see.
[[noreturn]] void fail(std::string_view what, int error);

// Writes bytes to descriptor, waiting while it is full, until all are out
// or a signal interrupts; returns what is left. A failure ends the program,
// saying first what failed (failure names the stream). A terminal that has
// hung up (EIO where hang_up_possible) takes nothing: the next read finds
// that the input has ended.
std::string_view write_until_interrupted(int descriptor, std::string_view bytes,
                                         bool hang_up_possible, std::string_view failure);

// The same, on after every signal, until all of bytes are out.
void write_all(int descriptor, std::string_view bytes, bool hang_up_possible,
               std::string_view failure);

// Waits until descriptor has bytes (or its end, or an error) to read;
// false when timeout_ms (< 0: no limit) ran out first. Where no wait can be
// had, input cannot be read: that ends the program.
bool wait_until_readable(int descriptor, int timeout_ms);

} // namespace console
