#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/engine.h"
#include "cli/options.h"
#include "cli/terminal_io.h"
#include "engine/store/home_layout.h"
#include "engine/switcher_core.h"
#include "platform/instance_query.h"
#include "platform/vantor_programs.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>

namespace vantor::cli {
namespace {

enum class LockState { absent, emptyFolder, other };

LockState lockState(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) != 0) {
        if (errno == ENOENT) {
            return LockState::absent;
        }
        SwitcherFailure::throwSystem(path, errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return LockState::other;
    }
    if (!fs::listNames(path).isEmpty()) {
        return LockState::other;
    }
    return LockState::emptyFolder;
}

// The lock has no owner record: it is stale only when no Vantor program could hold it. A
// window that says over the session bus that it holds no lock and runs no change (one that
// waits in the panel all day) does not count.
void refuseUnlessStale(const QString& lock) {
    if (lockState(lock) == LockState::other) {
        throw SwitcherFailure(texts::unlockNotEmpty);
    }
    if (platform::otherVantorProgramRuns(QStringLiteral("/proc"), ::getuid(), ::getpid(),
                                         platform::windowIdle)) {
        throw SwitcherFailure(texts::unlockProgramRuns);
    }
}

QString unlockCommand(const CommandLine& line) {
    const QString lock = HomeLayout(engine().home()).lock();
    if (lockState(lock) == LockState::absent) {
        return texts::unlockNothing;
    }
    refuseUnlessStale(lock);
    printErr(texts::unlockPreview + lock + u'\n');
    confirmOrRefuse(texts::unlockQuestion, line.has(options::yes));
    // Checked once more: the answer may have taken a while. rmdir removes only an empty folder.
    refuseUnlessStale(lock);
    if (::rmdir(QFile::encodeName(lock).constData()) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST) {
            throw SwitcherFailure(texts::unlockNotEmpty);
        }
        SwitcherFailure::throwSystem(lock, errno);
    }
    return texts::unlockDone + lock;
}

}  // namespace

QList<Command> lockCommands() {
    return {
        {{QStringLiteral("unlock")},
         0,
         {options::yes},
         [](const CommandLine& l, const QStringList&) { return unlockCommand(l); }},
    };
}

}  // namespace vantor::cli
