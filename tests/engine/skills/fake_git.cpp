// Stands in for git in the tests that check what git is given. It appends its arguments, its
// whole environment and where its standard streams lead to $HOME/git-calls.log, then acts as
// $HOME/fake-git-mode says: "fail", "hang", "stubborn" (ignores SIGTERM), "say" (prints on both
// streams), or, by default, a successful clone and revision query.
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

namespace {

std::string linkTarget(const char* path) {
    char buffer[4096];
    const ssize_t n = ::readlink(path, buffer, sizeof buffer - 1);
    return n < 0 ? std::string("?") : std::string(buffer, size_t(n));
}

void say(int fd, const std::string& text) {
    if (::write(fd, text.data(), text.size()) < 0) {
        std::_Exit(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable != nullptr ? homeVariable : "/nonexistent";
    {
        std::ofstream log(home + "/git-calls.log", std::ios::app);
        log << "CALL\n";
        for (int i = 1; i < argc; ++i) {
            log << "ARG " << argv[i] << '\n';
        }
        for (char** entry = environ; *entry != nullptr; ++entry) {
            log << "ENV " << *entry << '\n';
        }
        log << "STDIN " << linkTarget("/proc/self/fd/0") << '\n';
        log << "STDOUT " << linkTarget("/proc/self/fd/1") << '\n';
        log << "STDERR " << linkTarget("/proc/self/fd/2") << '\n';
    }
    std::string mode;
    std::ifstream(home + "/fake-git-mode") >> mode;
    if (mode == "fail") {
        say(1, "fatal: could not read Username for 'https://example': terminal prompts disabled\n");
        return 128;
    }
    if (mode == "hang" || mode == "stubborn") {
        if (mode == "stubborn") {
            std::signal(SIGTERM, SIG_IGN);
        }
        for (;;) {
            ::pause();
        }
    }
    if (mode == "say") {
        say(1, "  \n out\n");
        say(2, "err \n\n");
        return 0;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "clone") {
        const std::string destination = argv[argc - 1];
        ::mkdir(destination.c_str(), 0700);
        std::ofstream(destination + "/SKILL.md") << "---\nname: fake\ndescription: d\n---\n";
        say(2, "Cloning into 'repo'...\n");
        return 0;
    }
    if (argc > 3 && std::string(argv[3]) == "rev-parse") {
        say(1, "0123456789abcdef0123456789abcdef01234567\n");
        return 0;
    }
    return 0;
}
