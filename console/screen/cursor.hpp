#pragma once

#include "console/text/utf8.hpp"

#include <cstddef>
#include <string_view>

namespace console {

// Where the cursor stands on its line, followed over the bytes written to
// the terminal as the terminal moves it: a line end or carriage return goes
// to column 0, a tab to the next multiple of 8, a backspace one back, other
// controls nowhere, and a character as many columns as the terminal draws
// it in (char_width); a byte that is not valid UTF-8 takes one. A character
// may come a byte at a time.
class cursor {
public:
    int column() const { return column_; }

    void advance(unsigned char byte);
    // A run of printable ASCII moves the cursor in one step.
    void advance(std::string_view bytes);
    // A character still coming takes its columns as cut short.
    void finish();

private:
    void draw(std::string_view piece);
    void control(unsigned char byte);

    int column_ = 0;
    utf8_gatherer gatherer_;
};

// The columns that text takes on the screen, where it holds no tab, line
// end or backspace: a C0 control, like a C1 one, takes none.
int columns_of(std::string_view text);

} // namespace console
