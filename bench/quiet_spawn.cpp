/*
 * Turns two string lists into the null-terminated pointer arrays that posix_spawnp takes and
 * starts a child with redirected standard streams, which the caller has to reap.
 */
#include "quiet_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

pid_t spawnQuietly(std::vector<std::string> words, std::vector<std::string> environment) {
    // The pointers reach into the by-value parameters, which outlive the spawn call; `words` must
    // not be empty, since argv[0] names the program.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    return failed == 0 ? pid : 0;
}
