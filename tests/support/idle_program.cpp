// Waits without reading its arguments, so that a test can give a real process any argument
// vector (such as those of Codex's programs) under any program name.
#include <unistd.h>

int main() {
    // Bounded, so that nothing outlives a test run that was cut short.
    ::sleep(300);
    return 0;
}
