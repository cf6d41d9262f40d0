/*
 * Runs the helper program as a child process and turns its exit status and printed text into a
 * HelperCheck. The child writes both output streams into one pipe; this side drains it, then
 * collects the exit status, and only then judges the result. The call blocks until the child has
 * closed its output and ended.
 */
#include "service/helper_check.h"

#include "base/descriptor.h"
#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "service/service_texts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

extern char** environ;

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

}  // namespace

QString helperProgram(const QString& skillFolder) {
    return fs::join(skillFolder, u"scripts/tarn-api"_s);
}

HelperCheck runKeyCheck(const std::optional<QString>& skillFolder) {
    if (!skillFolder || !fs::isDirectory(*skillFolder)) {
        throw SwitcherFailure(service::texts::helperMissing);
    }
    const QString program = helperProgram(*skillFolder);
    const QByteArray path = fs::encodePath(program);

    int ends[2];
    // Close-on-exec keeps both original ends out of the helper; the dup2 copies made below do not
    // inherit the flag, so its output streams stay open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        SwitcherFailure::throwSystem(program, errno);
    }
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    // argv takes pointers to mutable char, hence an array here and not a string literal.
    char check[] = "check";
    char* const argv[] = {const_cast<char*>(path.constData()), check, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end before reading, because the pipe reports its end only
    // once every writer has closed.
    writeEnd.reset();
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (spawned != 0) {
        SwitcherFailure::throwSystem(program, spawned);
    }

    // Read to the end first, so that a full pipe cannot block the helper.
    QByteArray collected;
    char buffer[4096];
    for (;;) {
        const ssize_t n = readSome(readEnd.get(), buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        collected.append(buffer, n);
    }
    readEnd.reset();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    HelperCheck result;
    // A helper killed by a signal has no exit status and counts as not passed.
    result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.output = QString::fromUtf8(collected);
    // Exit status 0 alone is not enough: without the ready line, passed is true while key stays
    // notPassed.
    result.key = result.passed && result.output.contains(service::texts::helperReadyMark)
                     ? KeyState::ready
                     : KeyState::notPassed;
    return result;
}

}  // namespace vantor
