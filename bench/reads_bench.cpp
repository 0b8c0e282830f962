// The console's number and word reads and one whole in-process session, each
// beside a baseline that does the least the same job needs.

#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/wiring.hpp"
#include "support/byte_device.hpp"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

namespace {

// 20,000 numbers, two a line, from 0 to 23 and 0 to 59. They all fit an int16_t, so number_read
// stops only at the end of the text.
std::string numbers_text() {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += std::to_string(i % 24) + ' ' + std::to_string(i % 60) + '\n';
    }
    return text;
}

// Eight words a line. The longest, such as karmand9999, has 11 bytes and fits the 20-byte field
// with its NUL; an overlong word would end word_read's loop early.
std::string words_text() {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += "karmand" + std::to_string(i) + (i % 8 == 7 ? '\n' : ' ');
    }
    return text;
}

// The same six bytes the console takes as whitespace, so the baselines split the text into the
// same words.
constexpr std::string_view blanks = " \t\n\v\f\r";

void number_read(benchmark::State& state) {
    const std::string text = numbers_text();
    for (auto _ : state) {
        byte_device dev(text);
        console::wiring wired(dev);
        console::services con = wired.services();
        std::int16_t value = 0;
        long sum = 0;
        while (con.read_number(value) == console::number_status::number) {
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(number_read);

// Baseline: split on blanks and std::from_chars, with no stream behind it.
void number_read_baseline(benchmark::State& state) {
    const std::string text = numbers_text();
    for (auto _ : state) {
        std::string_view rest = text;
        long sum = 0;
        for (std::size_t start = rest.find_first_not_of(blanks); start != rest.npos;
             start = rest.find_first_not_of(blanks)) {
            rest.remove_prefix(start);
            // After the last word find_first_of may return npos; the minimum turns that into the
            // end of the text.
            const std::size_t end = std::min(rest.find_first_of(blanks), rest.size());
            std::int16_t value = 0;
            // The result needs no check because numbers_text writes only well-formed numbers in
            // range.
            std::from_chars(rest.data(), rest.data() + end, value);
            sum += value;
            rest.remove_prefix(end);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(number_read_baseline);

void word_read(benchmark::State& state) {
    const std::string text = words_text();
    for (auto _ : state) {
        byte_device dev(text);
        console::wiring wired(dev);
        console::services con = wired.services();
        char field[20];
        std::size_t total = 0;
        for (auto got = con.read_word(field); got.status == console::word_status::word;
             got = con.read_word(field)) {
            total += got.length;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(word_read);

// Baseline: split on blanks and copy each word into a 20-byte field.
void word_read_baseline(benchmark::State& state) {
    const std::string text = words_text();
    for (auto _ : state) {
        std::string_view rest = text;
        char field[20];
        std::size_t total = 0;
        for (std::size_t start = rest.find_first_not_of(blanks); start != rest.npos;
             start = rest.find_first_not_of(blanks)) {
            rest.remove_prefix(start);
            const std::size_t end = std::min(rest.find_first_of(blanks), rest.size());
            // At most 19 bytes are copied, which leaves room for a NUL as read_word does, though
            // none is written here.
            total += rest.copy(field, std::min(end, sizeof field - 1));
            rest.remove_prefix(end);
        }
        benchmark::DoNotOptimize(field);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(word_read_baseline);

// One working day at the register: 20 employees registered, each given a
// day, listed, totalled, then the table listed. Each command's line end
// answers its key wait through a pipe; at a terminal, where a line's end
// ends the line, key_wait is the key typed for it.
std::string session_text(std::string_view key_wait = "") {
    std::string text;
    const std::string end = "\n" + std::string(key_wait);
    for (int i = 0; i < 20; ++i) {
        text += "1id" + std::to_string(i) + end;
    }
    for (int i = 0; i < 20; ++i) {
        const std::string id = "id" + std::to_string(i);
        text += "2" + id + " 8 0 16 30" + end + "4" + id + end + "5" + id + end;
    }
    return text + "3" + (key_wait.empty() ? "\n" : std::string(key_wait)) + "9";
}

// The same day typed at a terminal.
std::string typed_session_text() {
    return session_text("x");
}

constexpr byte_device::options at_a_terminal{
    .input_is_terminal = true, .output_is_terminal = true, .keep_output = false};

// One whole session over dev.
void run_session(byte_device& dev) {
    employee_table table;
    console::wiring wired(dev);
    console::services con = wired.services();
    run_menu(table, con);
    benchmark::DoNotOptimize(table);
}

std::string session_output(const std::string& input, byte_device::options how = {}) {
    how.keep_output = true;
    byte_device dev(input, how);
    run_session(dev);
    return dev.output;
}

void timed_session(benchmark::State& state, const std::string& input, byte_device::options how) {
    for (auto _ : state) {
        byte_device dev(input, how);
        run_session(dev);
    }
    state.SetItemsProcessed(state.iterations() * 81); // commands a session
}

// Baseline: only copying the session's input and output bytes.
void copied_session(benchmark::State& state, const std::string& input, byte_device::options how) {
    const std::string output = session_output(input, how);
    std::string sink(output.size() + input.size(), '\0');
    for (auto _ : state) {
        input.copy(sink.data(), input.size());
        output.copy(sink.data() + input.size(), output.size());
        benchmark::DoNotOptimize(sink.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 81);
}

void session(benchmark::State& state) {
    timed_session(state, session_text(), {.keep_output = false});
}
BENCHMARK(session);

void session_baseline(benchmark::State& state) {
    copied_session(state, session_text(), {});
}
BENCHMARK(session_baseline);

// At a terminal the line editor echoes each key and the screen writer knows
// where the cursor stands.
void terminal_session(benchmark::State& state) {
    timed_session(state, typed_session_text(), at_a_terminal);
}
BENCHMARK(terminal_session);

// Baseline: only copying the session's keys and its screen.
void terminal_session_baseline(benchmark::State& state) {
    copied_session(state, typed_session_text(), at_a_terminal);
}
BENCHMARK(terminal_session_baseline);

} // namespace

BENCHMARK_MAIN();
