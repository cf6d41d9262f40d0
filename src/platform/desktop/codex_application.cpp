#include "platform/desktop/codex_application.h"

#include "platform/codex_resume.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/process_launch.h"
#include "platform/platform_texts.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>

namespace vantor::platform {

namespace {

QString terminalEmulator() {
    return QStandardPaths::findExecutable(
        QString::fromUtf16(LinuxCodexApplication::terminalProgram));
}

// Reported later, from the event loop, as a launch completion would be.
void reportLater(QObject* context, CodexApplication::Completion done,
                 std::optional<QString> error) {
    QMetaObject::invokeMethod(
        context, [done = std::move(done), error = std::move(error)] { done(error); },
        Qt::QueuedConnection);
}

}  // namespace

std::optional<CodexLaunch> LinuxCodexApplication::locate() const {
    const QString terminal = terminalEmulator();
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
                continue;
            }
            return CodexLaunch{terminal, QStringList{QStringLiteral("-e")} + entry->command};
        }
        return CodexLaunch{entry->command.first(), entry->command.mid(1)};
    }
    const QString codex = QStandardPaths::findExecutable(QStringLiteral("codex"));
    if (codex.isEmpty() || terminal.isEmpty()) {
        return std::nullopt;
    }
    return CodexLaunch{terminal, {QStringLiteral("-e"), codex}};
}

void LinuxCodexApplication::open(const CodexLaunch& launch, QObject* context, Completion done) {
    reportLater(context, std::move(done), startDetached(launch.program, launch.arguments));
}

bool LinuxCodexTerminal::available() const {
    return !terminalEmulator().isEmpty() && codexProgram().has_value();
}

void LinuxCodexTerminal::resume(const QString& id, const QString& folder, QObject* context,
                                Completion done) {
    // Some terminals hand what follows -e to a shell: only an id of a conversation's form
    // goes there.
    if (!conversationId(id)) {
        reportLater(context, std::move(done), platform_texts::notAConversationId + id);
        return;
    }
    const QString terminal = terminalEmulator();
    const std::optional<QString> codex = codexProgram();
    if (terminal.isEmpty() || !codex) {
        reportLater(context, std::move(done), platform_texts::noTerminalOrCodex);
        return;
    }
    reportLater(context, std::move(done),
                startDetached(terminal,
                              QStringList{QStringLiteral("-e"), *codex} + codexResumeArguments(id),
                              folder));
}

}  // namespace vantor::platform
