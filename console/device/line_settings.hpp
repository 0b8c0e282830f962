#pragma once

namespace console {

// How the terminal's line mode edits and echoes a line, from the settings
// found at start: the editing keys (-1 for one that is off) and the echo
// flags. The defaults are Linux's.
struct line_settings {
    int erase = 0x7F;            // takes back the character before it
    int word_erase = 0x17;       // takes back the word before it
    int kill = 0x15;             // takes back the whole line
    int end_of_file = 0x04;      // ends the line; at its start, the input of that read
    int literal_next = 0x16;     // the key after it is taken as it is
    int reprint = 0x12;          // shows the line again on a line of its own
    int end_of_line = -1;        // ends the line and stays in it, as a line end would
    int end_of_line_2 = -1;      // another such key
    bool extended = true;        // iexten: word erase, literal next, reprint and eol2 work
    bool echo_erase = true;      // echoe: an erase rubs out the character on the screen
    bool echo_kill = true;       // echok: a kill not rubbed out ends the line on the screen
    bool echo_kill_erase = true; // echoke: a kill rubs out the line, with echoe and echok
    bool echo_control = true;    // echoctl: control characters are shown as ^X
};

} // namespace console
