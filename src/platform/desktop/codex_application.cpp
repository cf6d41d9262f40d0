/*
 * Finds a way to start Codex and starts it. locate() turns the first usable desktop entry, or else
 * the program on PATH, into a CodexLaunch, which the caller then hands to open(). Nothing is kept
 * between the two calls.
 */
#include "platform/desktop/codex_application.h"

#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/process_launch.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>

namespace vantor::platform {

std::optional<CodexLaunch> LinuxCodexApplication::locate() const {
    const QString terminal = QStandardPaths::findExecutable(QString::fromUtf16(terminalProgram));
    for (const QString& folder : applicationFolders()) {
        const QString path = folder + u'/' + QString::fromUtf16(desktopEntryName);
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        const auto entry = readDesktopEntry(path);
        if (!entry) {
            continue;
        }
        if (entry->terminal) {
            if (terminal.isEmpty()) {
                // Without a terminal emulator this entry cannot start, but one in a later folder
                // still may.
                continue;
            }
            // The terminal runs what follows -e: an Exec line "codex --x" becomes
            // x-terminal-emulator -e codex --x.
            return CodexLaunch{terminal, QStringList{QStringLiteral("-e")} + entry->command};
        }
        // first() needs a non-empty command; readDesktopEntry gives no entry for an empty one.
        return CodexLaunch{entry->command.first(), entry->command.mid(1)};
    }
    const QString codex = QStandardPaths::findExecutable(QStringLiteral("codex"));
    if (codex.isEmpty() || terminal.isEmpty()) {
        return std::nullopt;
    }
    return CodexLaunch{terminal, {QStringLiteral("-e"), codex}};
}

void LinuxCodexApplication::open(const CodexLaunch& launch, QObject* context, Completion done) {
    // The start itself happens here, before open() returns; only its report is queued, and it is
    // dropped if `context` is destroyed first.
    std::optional<QString> error = startDetached(launch.program, launch.arguments);
    // Reported later, from the event loop, as a launch completion would be.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), error = std::move(error)] { done(error); }, Qt::QueuedConnection);
}

}  // namespace vantor::platform
