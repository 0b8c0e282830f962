#pragma once

#include <string_view>

namespace console {

// Where the cursor stands on its line, followed over the bytes written to
// the terminal as its output processing moves it: a line end or carriage
// return goes to column 0, a tab to the next multiple of 8, a backspace one
// back, and a printable character (a UTF-8 lead byte or a plain byte) one on.
class cursor {
public:
    cursor() = default;
    explicit cursor(int column) : column_(column) {}

    int column() const { return column_; }
    void advance(unsigned char byte);
    void advance(std::string_view bytes) {
        for (const char byte : bytes) {
            advance(static_cast<unsigned char>(byte));
        }
    }

private:
    int column_ = 0;
};

} // namespace console
