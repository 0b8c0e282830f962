// The floor for a whole-process run: a C++ program that does nothing, built
// with the register's own flags.
int main() {
    return 0;
}
