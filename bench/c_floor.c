/* The floor for a whole-process run: a C program that does what the register
   does on the input "9" through a pipe, and nothing else. It writes the menu
   with write(2), reads one byte and echoes it with the line end, in the same
   two write calls and with the same bytes. */

#include <unistd.h>

static const char menu[] = "1) Karmande jadid\n"
                           "2) Darj e Vorod o khoroj karmand\n"
                           "3) List e karmandan\n"
                           "4) List e vorod o khoroj yek karmand\n"
                           "5) mohasebe karkard e yek karmand\n"
                           "9) khoroj\n"
                           "Press selection : ";

int main(void) {
    char answer[2] = {0, '\n'};
    if (write(STDOUT_FILENO, menu, sizeof menu - 1) != (ssize_t)(sizeof menu - 1)) {
        return 1;
    }
    if (read(STDIN_FILENO, answer, 1) != 1) {
        return 1;
    }
    return write(STDOUT_FILENO, answer, sizeof answer) == (ssize_t)sizeof answer ? 0 : 1;
}
