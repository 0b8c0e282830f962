// Takes the terminal over as the register does and says so, then throws its
// stack away: the stack pointer goes to 0, and it spins. A signal that comes
// now finds no stack to run a handler on but the handlers' own.

#include "console/device/terminal.hpp"

int main() {
    static console::terminal tty;
#if defined(__x86_64__)
    tty.write("ready\n");
    __asm__ volatile("xor %%esp, %%esp\n"
                     "1: jmp 1b"
                     :
                     :
                     : "memory");
#else
    tty.write("only on x86-64\n");
    return 77;
#endif
}
