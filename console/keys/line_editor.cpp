#include "console/keys/line_editor.hpp"

#include "console/text/char_width.hpp"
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

// The character is whole, valid UTF-8, and takes no column: a mark, a
// joiner, a selector, a format character.
bool of_no_width(std::string_view character) {
    const text_char c = first_char(character);
    return c.kind == char_kind::printable && c.length == character.size() &&
           char_width(c.point) == 0;
}

// Where the character before at in text starts: continuation bytes go with
// the byte before them, at the text's start too.
std::size_t character_start(std::string_view text, std::size_t at) {
    std::size_t start = at - 1;
    while (start > 0 && utf8_continuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    return start;
}

// Where the character that starts at at in text ends.
std::size_t character_end(std::string_view text, std::size_t at) {
    const std::size_t length = utf8_length(static_cast<unsigned char>(text[at]));
    std::size_t end = at + 1;
    while (end < at + length && end < text.size() &&
           utf8_continuation(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    return end;
}

// U+25CC DOTTED CIRCLE, which a mark shown alone is drawn on.
constexpr std::string_view dotted_circle = "\xe2\x97\x8c";

// U+FFFD REPLACEMENT CHARACTER, which a byte of no character is shown as.
constexpr std::string_view replacement_character = "\xef\xbf\xbd";

} // namespace

// The buffers are left uncleared; see line_.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
line_editor::line_editor(const line_settings& settings) : settings_(without_extensions(settings)) {}

void line_editor::start(const cursor& at) {
    cursor_ = at; // where the line itself starts is taken at its first character
    literal_ = false;
    caret_ = false;
    pending_ = 0;
    length_ = 0;
}

line_editor::outcome line_editor::take(unsigned char byte) {
    if (length_ == capacity) {
        show_pending();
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
    const bool edits = key == settings_.erase || key == settings_.word_erase ||
                       key == settings_.kill || key == settings_.literal_next ||
                       key == settings_.reprint || key == settings_.end_of_file || byte == '\n';
    if (edits) {
        show_pending(); // a character the key cuts short is shown as it came
    }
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
            // A caret under the cursor until the next key: the cursor stays
            // where it was.
            const cursor under = cursor_;
            echo_raw('^');
            echo_raw('\b');
            cursor_ = under;
            caret_ = true;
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
        show_pending();
        return outcome::line_left_open;
    } else {
        insert(byte);
    }
    return outcome::editing;
}

void line_editor::show(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = character_end(text, at);
        const std::string_view character = text.substr(at, end - at);
        echo_character(character, of_no_width(character) && on_a_circle(text, at));
        at = end;
    }
}

void line_editor::insert(unsigned char byte) {
    if (length_ == 0) {
        line_start_ = cursor_;
    }
    const bool rest_of_pending = pending_ > 0 && utf8_continuation(byte);
    if (!rest_of_pending) {
        show_pending(); // the byte cuts the character waiting short
    }
    line_[length_++] = static_cast<char>(byte);
    if (rest_of_pending) {
        ++pending_; // the rest of the character waiting to be shown
    } else if (utf8_continuation(byte) && carries_on_the_one_shown()) {
        redraw_last_character();
        return;
    } else {
        pending_ = 1;
    }
    // A byte that starts no character is shown on its own.
    const std::size_t at = length_ - pending_;
    if (pending_ >= utf8_length(static_cast<unsigned char>(line_[at]))) {
        show_typed(at, length_);
        pending_ = 0;
    }
}

bool line_editor::carries_on_the_one_shown() const {
    const std::size_t at = character_before(length_);
    return at + 1 < length_ && character_end(line(), at) > character_end({line_, length_ - 1}, at);
}

void line_editor::redraw_last_character() {
    const std::size_t at = character_before(length_);
    rub_out_columns(columns(at, length_ - 1));
    show_typed(at, length_);
}

void line_editor::show_pending() {
    if (pending_ > 0) {
        show_typed(length_ - pending_, length_);
        pending_ = 0;
    }
}

void line_editor::show_typed(std::size_t at, std::size_t end) {
    const std::string_view character(line_ + at, end - at);
    const bool no_width = of_no_width(character);
    const bool circled = no_width && on_a_circle(line(), at);
    if (caret_ && no_width && !circled) {
        // Drawn onto the character before the cursor, it leaves the caret
        // standing: rub it out first.
        echo_raw(' ');
        echo_raw('\b');
    }
    caret_ = false;
    echo_character(character, circled);
}

bool line_editor::on_a_circle(std::string_view text, std::size_t at) {
    if (at == 0) {
        return true;
    }
    const std::size_t before = character_start(text, at);
    // A tab or a control, C1 too, draws nothing to go on; but stray bytes
    // after one show, as replacement characters.
    const std::size_t whole = character_end(text, before);
    return whole == at &&
           first_char({text.data() + before, whole - before}).kind == char_kind::control;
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
        cursor_ = line_start_; // rubbed out to where the line started
    }
}

std::size_t line_editor::character_before(std::size_t at) const {
    return character_start(line(), at);
}

int line_editor::columns(std::size_t at, std::size_t end) const {
    // The character, then the stray bytes that came after it, shown as a
    // replacement character each.
    const std::size_t whole = character_end({line_, end}, at);
    const int strays = static_cast<int>(end - whole);
    const auto lead = static_cast<unsigned char>(line_[at]);
    if (lead == '\t') {
        return strays;
    }
    if (lead == '\f' || lead == '\v') {
        return 1 + strays; // shown as a blank
    }
    if (ascii_control(lead)) {
        const int shown = settings_.echo_control ? 2 : 0; // ^X, or the control itself
        return shown + strays;
    }
    const std::string_view character(line_ + at, whole - at);
    if (of_no_width(character)) {
        return (on_a_circle(line(), at) ? 1 : 0) + strays;
    }
    return columns_of(character) + strays;
}

bool line_editor::leans_on_the_one_before(std::size_t at, std::size_t end) const {
    const std::string_view character(line_ + at, character_end({line_, end}, at) - at);
    return of_no_width(character) && !on_a_circle(line(), at);
}

void line_editor::rub_out(std::size_t at, std::size_t end, bool leftmost) {
    if (line_[at] == '\t') {
        rub_out_columns(columns(at, end)); // the bytes that came with the tab, then the tab
        rub_out_tab();
        return;
    }
    const std::size_t whole = character_end({line_, end}, at);
    rub_out_columns(static_cast<int>(end - whole)); // stray bytes after the character
    if (leans_on_the_one_before(at, end)) {
        // Drawn onto the character before it; the cell keeps it until drawn
        // again, unless the erase takes that character too.
        if (leftmost) {
            redraw_cell_before(at);
        }
        return;
    }
    rub_out_columns(columns(at, whole));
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
    // too, and what came with them, to the one they were drawn onto: a
    // character that takes columns, or one on a dotted circle.
    std::size_t base = at;
    int width = 0;
    bool leans = true;
    while (base > 0 && (width == 0 || leans)) {
        const std::size_t end = base;
        base = character_before(end);
        width += columns(base, end);
        leans = leans_on_the_one_before(base, end);
    }
    if (width == 0) {
        return; // nothing of the line under them: they were drawn on a circle
    }
    if (line_[base] == '\t') {
        ++base; // the tab stays: the cell is the last of the stray bytes after it
    }
    for (int i = 0; i < width; ++i) {
        echo_raw('\b');
    }
    show({line_ + base, at - base});
}

void line_editor::echo_character(std::string_view character, bool circled) {
    if (circled) {
        for (const char byte : dotted_circle) {
            echo_raw(static_cast<unsigned char>(byte));
        }
    }
    if (static_cast<unsigned char>(character[0]) >= 0x80 &&
        first_char(character).kind == char_kind::invalid) {
        // A byte of no whole character, stray or cut short (never ASCII):
        // terminals draw it in one column or in none, each its own way, so
        // it is shown as the replacement character, in the one column it
        // is counted.
        for (std::size_t i = 0; i < character.size(); ++i) {
            for (const char byte : replacement_character) {
                echo_raw(static_cast<unsigned char>(byte));
            }
        }
        return;
    }
    for (const char byte : character) {
        echo_char(static_cast<unsigned char>(byte));
    }
}

void line_editor::echo_char(unsigned char byte) {
    if (byte == '\f' || byte == '\v') {
        echo_raw(' '); // the blank a word read takes it as, not ^L or ^K
        return;
    }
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
