#include "platform/codex_processes.h"

#include <cstdlib>
#include <memory>

namespace vantor::platform {
namespace {

const QByteArray kLauncherScript = QByteArrayLiteral("@openai/codex/bin/codex.js");
const QByteArray kDesktopEntry = QByteArrayLiteral("com.openai.codex");

// The launcher is usually started through a link such as /usr/bin/codex, which the script
// argument then names; resolve it against the process's working folder. Gives the position of
// the script argument, or -1.
qsizetype launcherScriptAt(const UserProcess& process) {
    const QByteArrayList& arguments = process.arguments;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith('-')) {
            continue;
        }
        if (argument.endsWith(kLauncherScript)) {
            return i;
        }
        QByteArray candidate = argument;
        if (!candidate.startsWith('/')) {
            const auto cwd = readProcLink(process.folder + "/cwd");
            if (!cwd) {
                continue;
            }
            candidate = *cwd + '/' + candidate;
        }
        std::unique_ptr<char, decltype(&::free)> real(::realpath(candidate.constData(), nullptr),
                                                      ::free);
        if (real && QByteArray(real.get()).endsWith(kLauncherScript)) {
            return i;
        }
    }
    return -1;
}

// Desktop launchers start applications in units named like app-gnome-com.openai.codex-1234.scope.
bool inCodexDesktopUnit(const UserProcess& process) {
    const auto cgroup = readProcFile(process.folder + "/cgroup");
    if (!cgroup) {
        return false;
    }
    for (const QByteArray& line : cgroup->split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0) {
            continue;
        }
        for (const QByteArray& component : line.mid(second + 1).split('/')) {
            if (component.startsWith("app-") && component.contains(kDesktopEntry)) {
                return true;
            }
        }
    }
    return false;
}

bool containsRun(const QByteArrayList& arguments, const QByteArrayList& run) {
    for (qsizetype i = 0; i + run.size() <= arguments.size(); ++i) {
        if (arguments.mid(i, run.size()) == run) {
            return true;
        }
    }
    return false;
}

// Codex's own arguments (after the program or the launcher script) decide the kind:
//   codex app-server daemon pid-update-loop      supervisor: only records the daemon's process
//                                                id; it stays after `daemon stop`, so it must
//                                                not block a switch on its own
//   codex app-server … --managed-daemon          daemon: serves sessions and reads the login
//   anything else (the TUI, exec, login, an      session: reads or rewrites the login or the
//   editor's plain app-server, daemon stop …)    settings while it runs
CodexProcessKind kindByArguments(const QByteArrayList& codexArguments) {
    if (containsRun(codexArguments, {"app-server", "daemon", "pid-update-loop"})) {
        return CodexProcessKind::supervisor;
    }
    if (codexArguments.contains("app-server") && codexArguments.contains("--managed-daemon")) {
        return CodexProcessKind::daemon;
    }
    return CodexProcessKind::session;
}

}  // namespace

CodexProcessKind codexProcessKind(const UserProcess& process) {
    const QByteArray program = process.programName();
    if (program == "codex") {
        return kindByArguments(process.arguments.mid(1));
    }
    if (program == "node" || program == "nodejs") {
        const qsizetype script = launcherScriptAt(process);
        if (script >= 0) {
            return kindByArguments(process.arguments.mid(script + 1));
        }
    }
    return inCodexDesktopUnit(process) ? CodexProcessKind::session : CodexProcessKind::other;
}

}  // namespace vantor::platform
