#include "console/line_editor.hpp"

#include "console/key.hpp"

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

line_settings without_extensions(line_settings keys) {
    if (!keys.extended) {
        keys.word_erase = keys.literal_next = keys.reprint = keys.end_of_line_2 = -1;
    }
    return keys;
}

} // namespace

int next_column(int column, unsigned char byte) {
    switch (byte) {
    case '\n':
    case '\r':
        return 0;
    case '\t':
        return column + 8 - column % 8;
    case '\b':
        return column > 0 ? column - 1 : 0;
    default:
        return is_control(byte) || utf8_continuation(byte) ? column : column + 1;
    }
}

// The buffers are left uncleared; see line_.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
line_editor::line_editor(const line_settings& settings) : keys_(without_extensions(settings)) {}

void line_editor::start(int column) {
    column_ = column; // the line's own column is taken at its first character
    literal_ = false;
    length_ = 0;
}

line_editor::outcome line_editor::take(unsigned char byte) {
    if (length_ == capacity) {
        --length_; // line mode's buffer is full: the last byte gives way
    }
    const int key = byte;
    if (literal_) {
        literal_ = false;
        receive(byte);
        return outcome::editing;
    }
    if (key == keys_.erase) {
        erase(erasing::character, byte);
    } else if (key == keys_.word_erase) {
        erase(erasing::word, byte);
    } else if (key == keys_.kill) {
        erase(erasing::line, byte);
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
        line_column_ = column_;
    }
    echo_char(byte);
    line_[length_++] = static_cast<char>(byte);
}

void line_editor::erase(erasing what, unsigned char key) {
    if (length_ == 0) {
        return;
    }
    if (what == erasing::line && !(keys_.echo_kill && keys_.echo_kill_erase && keys_.echo_erase)) {
        length_ = 0;
        echo_char(key);
        if (keys_.echo_kill) {
            echo_raw('\n');
        }
        return;
    }
    bool seen_word = false;
    while (length_ > 0) {
        std::size_t start = length_ - 1;
        while (start > 0 && utf8_continuation(static_cast<unsigned char>(line_[start]))) {
            --start; // a whole character, continuation bytes at the line's start included
        }
        const auto lead = static_cast<unsigned char>(line_[start]);
        if (what == erasing::word) {
            if (is_word_char(lead)) {
                seen_word = true;
            } else if (seen_word) {
                break;
            }
        }
        length_ = start;
        if (what == erasing::character && !keys_.echo_erase) {
            echo_char(key);
        } else {
            rub_out(lead);
        }
        if (what == erasing::character) {
            break;
        }
    }
}

void line_editor::rub_out(unsigned char lead) {
    if (lead == '\t') {
        rub_out_tab();
        return;
    }
    const int times = is_control(lead) ? (keys_.echo_control ? 2 : 0) : 1;
    for (int i = 0; i < times; ++i) {
        echo_raw('\b');
        echo_raw(' ');
        echo_raw('\b');
    }
}

// Back to where the tab started: its width follows from the columns of what
// stands between the last tab before it, or the line's start, and it.
void line_editor::rub_out_tab() {
    int columns = 0;
    bool after_tab = false;
    for (std::size_t at = length_; at > 0;) {
        const auto byte = static_cast<unsigned char>(line_[--at]);
        if (byte == '\t') {
            after_tab = true;
            break;
        }
        if (is_control(byte)) {
            columns += keys_.echo_control ? 2 : 0;
        } else if (!utf8_continuation(byte)) {
            ++columns;
        }
    }
    if (!after_tab) {
        columns += line_column_;
    }
    for (int back = 8 - columns % 8; back > 0; --back) {
        echo_raw('\b');
    }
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
    column_ = next_column(column_, byte);
}

} // namespace console
