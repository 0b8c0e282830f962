#include "console/line_editor.hpp"

#include "console/utf8.hpp"

namespace console {

namespace {

// Line mode's controls: C0 and DEL. Bytes from 0x80 up are no controls to
// it; a UTF-8 character's bytes are shown as they are.
bool is_control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// What a word erase takes back, as Linux has it: letters, digits and "_",
// where a byte from 0xC0 up that line mode counts as a Latin-1 letter (all
// but the signs 0xD7 and 0xF7) is a UTF-8 character's lead.
bool is_word_char(unsigned char byte) {
    if (byte >= 0xC0) {
        return byte != 0xD7 && byte != 0xF7;
    }
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z') || byte == '_';
}

// Without iexten, literal next, reprint and eol2 are plain keys, and so is
// word erase unless it is the kill key too (see take()).
line_settings without_extensions(line_settings keys) {
    if (!keys.extended) {
        keys.literal_next = keys.reprint = keys.end_of_line_2 = -1;
    }
    return keys;
}

} // namespace

line_editor::line_editor(const line_settings& settings) : keys_(without_extensions(settings)) {}

void line_editor::start(const cursor& at) {
    cursor_ = at; // where the line itself starts is taken at its first character
    literal_ = false;
    length_ = 0;
}

line_editor::outcome line_editor::take(unsigned char byte) {
    if (length_ == capacity) {
        --length_; // line mode's buffer is full: the last byte gives way
    }
    if (literal_) {
        literal_ = false;
        receive(byte);
        return outcome::editing;
    }
    // In key mode the terminal turns Enter into a line end; a carriage
    // return that reaches a line was typed before the register took the
    // terminal over, where it was Enter too.
    if (byte == '\r') {
        byte = '\n';
    }
    const int key = byte;
    // Line mode's erase routine tells the erases apart by key, so a kill key
    // that is the word-erase key too erases a word, iexten or not.
    if (key == keys_.erase) {
        erase_character(byte);
    } else if (key == keys_.word_erase && (keys_.extended || key == keys_.kill)) {
        erase_word();
    } else if (key == keys_.kill) {
        kill_line(byte);
    } else if (key == keys_.literal_next) {
        literal_ = true;
        if (keys_.echo_control) {
            echo_raw('^'); // a caret under the cursor until the next key
            echo_raw('\b');
        }
    } else if (key == keys_.reprint) {
        echo_char(byte);
        echo_raw('\n');
        show(line());
    } else if (byte == '\n') {
        echo_raw('\n');
        line_[length_++] = '\n';
        return outcome::line_ended;
    } else if (key == keys_.end_of_file) {
        return length_ == 0 ? outcome::end_of_file : outcome::line_ended;
    } else if (key == keys_.end_of_line || key == keys_.end_of_line_2) {
        receive(byte);
        return outcome::line_ended;
    } else {
        receive(byte);
    }
    return outcome::editing;
}

void line_editor::show(std::string_view text) {
    for (const char byte : text) {
        echo_char(static_cast<unsigned char>(byte));
    }
}

void line_editor::receive(unsigned char byte) {
    if (length_ == 0) {
        line_start_ = cursor_;
    }
    echo_char(byte);
    line_[length_++] = static_cast<char>(byte);
}

void line_editor::erase_character(unsigned char key) {
    if (length_ == 0) {
        return;
    }
    if (!keys_.echo_erase) {
        length_ = character_before(length_);
        echo_char(key);
        return;
    }
    rub_out_from(character_before(length_));
}

// Back over what is not a word, then over the word before it.
void line_editor::erase_word() {
    std::size_t start = length_;
    while (start > 0 && !is_word_char(static_cast<unsigned char>(line_[character_before(start)]))) {
        start = character_before(start);
    }
    while (start > 0 && is_word_char(static_cast<unsigned char>(line_[character_before(start)]))) {
        start = character_before(start);
    }
    rub_out_from(start);
}

void line_editor::kill_line(unsigned char key) {
    if (length_ == 0) {
        return;
    }
    if (!(keys_.echo_kill && keys_.echo_kill_erase && keys_.echo_erase)) {
        length_ = 0;
        echo_char(key);
        if (keys_.echo_kill) {
            echo_raw('\n');
        }
        return;
    }
    rub_out_from(0);
}

void line_editor::rub_out_from(std::size_t start) {
    while (length_ > start) {
        const std::size_t end = length_;
        length_ = character_before(end);
        rub_out(length_, end, length_ == start);
    }
}

std::size_t line_editor::character_before(std::size_t at) const {
    std::size_t start = at - 1;
    while (start > 0 && utf8_continuation(static_cast<unsigned char>(line_[start]))) {
        --start;
    }
    return start;
}

int line_editor::columns(std::size_t at, std::size_t end) const {
    const auto lead = static_cast<unsigned char>(line_[at]);
    if (is_control(lead)) {
        const int shown = keys_.echo_control ? 2 : 0; // ^X, or the control itself
        return shown + columns_of({line_ + at + 1, end - at - 1});
    }
    return columns_of({line_ + at, end - at});
}

void line_editor::rub_out(std::size_t at, std::size_t end, bool first) {
    const std::string_view character(line_ + at, end - at);
    if (character[0] == '\t') {
        rub_out_tab();
        return;
    }
    const int width = columns(at, end);
    if (width == 0) {
        // A mark or joiner of no width was drawn onto the cell before it; the
        // cell keeps it until drawn again, unless the erase takes that too.
        if (first && first_char(character).kind == char_kind::printable) {
            redraw_cell_before(at);
        }
        return;
    }
    for (int i = 0; i < width; ++i) { // a column at a time, as line mode rubs out ^X
        echo_raw('\b');
        echo_raw(' ');
        echo_raw('\b');
    }
}

// Back to where the tab started: its width follows from the columns of what
// stands between the last tab before it, or the line's start, and it.
void line_editor::rub_out_tab() {
    int shown = 0;
    bool after_tab = false;
    for (std::size_t end = length_; end > 0;) {
        const std::size_t at = character_before(end);
        if (line_[at] == '\t') {
            after_tab = true;
            break;
        }
        shown += columns(at, end);
        end = at;
    }
    if (!after_tab) {
        shown += line_start_.column();
    }
    for (int back = 8 - shown % 8; back > 0; --back) {
        echo_raw('\b');
    }
}

void line_editor::redraw_cell_before(std::size_t at) {
    // Back over the characters of no width before at, which stay on the cell
    // too, to the one they were drawn onto: one that takes columns, a tab's
    // blank, or what stood before the line's start.
    std::size_t marks = at;
    while (marks > 0) {
        const std::size_t before = character_before(marks);
        if (line_[before] == '\t' || columns(before, marks) > 0) {
            break;
        }
        marks = before;
    }
    const std::size_t base = marks > 0 ? character_before(marks) : 0;
    const std::string_view cell = marks == 0            ? line_start_.cell_before()
                                  : line_[base] == '\t' ? std::string_view(" ")
                                                        : std::string_view();
    const int width = cell.empty() && marks > 0 ? columns(base, marks) : columns_of(cell);
    if (width == 0) {
        return; // in column 0 the terminal drew them onto nothing
    }
    for (int i = 0; i < width; ++i) {
        echo_raw('\b');
    }
    if (cell.empty()) {
        show({line_ + base, marks - base});
    } else {
        for (const char byte : cell) {
            echo_raw(static_cast<unsigned char>(byte));
        }
    }
    show({line_ + marks, at - marks});
}

void line_editor::echo_char(unsigned char byte) {
    if (keys_.echo_control && is_control(byte) && byte != '\t') {
        echo_raw('^');
        echo_raw(byte ^ 0x40U);
        return;
    }
    echo_raw(byte);
}

void line_editor::echo_raw(unsigned char byte) {
    if (echo_length_ < sizeof echo_) {
        echo_[echo_length_++] = static_cast<char>(byte);
    }
    cursor_.advance(byte);
    if (byte == '\n') {
        line_start_ = cursor_; // what follows is shown from column 0, as after a reprint
    }
}

} // namespace console
