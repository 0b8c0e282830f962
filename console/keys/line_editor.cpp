#include "console/keys/line_editor.hpp"

#include "console/text/utf8.hpp"

namespace console {

namespace {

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
line_settings without_extensions(line_settings settings) {
    if (!settings.extended) {
        settings.literal_next = settings.reprint = settings.end_of_line_2 = -1;
    }
    return settings;
}

} // namespace

// The buffers are left uncleared; see line_.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
line_editor::line_editor(const line_settings& settings) : settings_(without_extensions(settings)) {}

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
        insert(byte);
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
    if (key == settings_.erase) {
        erase_character(byte);
    } else if (key == settings_.word_erase && (settings_.extended || key == settings_.kill)) {
        erase_word();
    } else if (key == settings_.kill) {
        kill_line(byte);
    } else if (key == settings_.literal_next) {
        literal_ = true;
        if (settings_.echo_control) {
            // A caret under the cursor until the next key: the cursor, and
            // what the cell before it shows, stay as they were.
            const cursor under = cursor_;
            echo_raw('^');
            echo_raw('\b');
            cursor_ = under;
        }
    } else if (key == settings_.reprint) {
        echo_char(byte);
        echo_raw('\n');
        show(line());
    } else if (byte == '\n') {
        echo_raw('\n');
        line_[length_++] = '\n';
        return outcome::line_ended;
    } else if (key == settings_.end_of_file) {
        return length_ == 0 ? outcome::end_of_file : outcome::line_left_open;
    } else if (key == settings_.end_of_line || key == settings_.end_of_line_2) {
        insert(byte);
        return outcome::line_left_open;
    } else {
        insert(byte);
    }
    return outcome::editing;
}

void line_editor::show(std::string_view text) {
    for (const char byte : text) {
        echo_char(static_cast<unsigned char>(byte));
    }
}

void line_editor::insert(unsigned char byte) {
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
    if (!settings_.echo_erase) {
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
    if (!(settings_.echo_kill && settings_.echo_kill_erase && settings_.echo_erase)) {
        length_ = 0;
        echo_char(key);
        if (settings_.echo_kill) {
            echo_raw('\n');
        }
        return;
    }
    rub_out_from(0);
}

void line_editor::rub_out_from(std::size_t start) {
    if (length_ == start) {
        return;
    }
    while (length_ > start) {
        const std::size_t end = length_;
        length_ = character_before(end);
        rub_out(length_, end, length_ == start);
    }
    if (start == 0) {
        // Rubbed out to where the line started: what the cell before shows
        // is known again there.
        cursor_ = line_start_;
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
    const std::string_view after_lead(line_ + at + 1, end - at - 1);
    if (lead == '\t') {
        return columns_of(after_lead);
    }
    if (ascii_control(lead)) {
        const int shown = settings_.echo_control ? 2 : 0; // ^X, or the control itself
        return shown + columns_of(after_lead);
    }
    return columns_of({line_ + at, end - at});
}

void line_editor::rub_out(std::size_t at, std::size_t end, bool leftmost) {
    const std::string_view character(line_ + at, end - at);
    const int width = columns(at, end);
    if (character[0] == '\t') {
        rub_out_columns(width); // the bytes that came with the tab, then the tab
        rub_out_tab();
        return;
    }
    if (width == 0 && first_char(character).kind == char_kind::printable) {
        // A mark or joiner of no width was drawn onto the cell before it; the
        // cell keeps it until drawn again, unless the erase takes that too.
        if (leftmost) {
            redraw_cell_before(at);
        }
        return;
    }
    rub_out_columns(width);
}

void line_editor::rub_out_columns(int width) {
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
        shown += columns(at, end);
        if (line_[at] == '\t') {
            after_tab = true;
            break;
        }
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
    // too, to the one they were drawn onto.
    std::size_t marks = at;
    while (marks > 0) {
        const std::size_t before = character_before(marks);
        if (line_[before] == '\t' || columns(before, marks) > 0) {
            break;
        }
        marks = before;
    }
    if (marks == 0) {
        // Drawn onto what stood before the line; in column 0 the terminal
        // drew them onto nothing.
        const std::string_view cell = line_start_.cell_before();
        if (cell.empty()) {
            return;
        }
        for (int i = columns_of(cell); i > 0; --i) {
            echo_raw('\b');
        }
        for (const char byte : cell) {
            echo_raw(static_cast<unsigned char>(byte));
        }
    } else {
        const std::size_t base = character_before(marks);
        const int width = columns(base, marks);
        if (line_[base] == '\t' && width == 0) {
            echo_raw('\b'); // the blank the tab left before the cursor
            echo_raw(' ');
        } else {
            // The character itself, or what came with a tab: its last cell
            // is drawn anew with the rest of it.
            for (int i = 0; i < width; ++i) {
                echo_raw('\b');
            }
            show(line_[base] == '\t' ? std::string_view(line_ + base + 1, marks - base - 1)
                                     : std::string_view(line_ + base, marks - base));
        }
    }
    show({line_ + marks, at - marks});
}

void line_editor::echo_char(unsigned char byte) {
    if (settings_.echo_control && ascii_control(byte) && byte != '\t') {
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
