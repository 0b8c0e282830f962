#pragma once

#include <csignal>
#include <termios.h>

namespace console {

// The ways out of the program while it holds a terminal's settings. Every
// signal whose default action ends the program, a fault or a forbidden call
// among them, puts the settings found at start back first; a stop puts them
// back too and is noted, and so is a continue, so that the terminal can put
// key mode back and draw the screen again. The handlers run on a stack of
// their own, make only async-signal-safe calls, and touch only what they
// were given here.

// Installs the handlers of faults, stops and continues, and blocks SIGCONT
// but in the waits for input, where nothing is half written; returns the
// signal mask to wait with.
sigset_t handle_stops_and_faults();

// The program is the terminal's foreground job, or the terminal is not the
// controlling one and has no jobs.
bool in_foreground();
// Stops the program, as a background read would be stopped, until it is
// the terminal's foreground job; waiting_mask lets the continue in. False
// where it cannot be stopped (SIGTTIN ignored, or an orphaned job that no
// shell can continue).
bool wait_for_foreground(const sigset_t& waiting_mask);

// From now on the settings are the program's: saved is put back on every
// way out, and key_mode is put in force now and after a stop. Installs the
// handlers of the signals that end the program.
void hold_settings(const termios& saved, const termios& key_mode);
// The settings found at start; all zero where none were held.
const termios& saved_settings();
// Puts the saved settings back once and for all; the handlers stay, and
// restore nothing from now on.
void release_settings();
// Puts the saved settings back where they are held, as every way out does.
void restore_settings();
// Puts key mode back where the settings are held.
void put_key_mode();
// The settings in force are key mode.
bool in_key_mode(const termios& now);

// The program ran again after a stop, or was sent SIGCONT, since the last
// clear_resumed().
bool resumed();
void clear_resumed();
// Whether a stop gave the terminal back since the last take_stop().
bool take_stop();

} // namespace console
