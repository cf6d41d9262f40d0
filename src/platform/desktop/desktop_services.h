#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace vantor::platform {

/// Opens addresses in the user's default browser.
class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    /// True when the desktop's opener accepted the address (it could be started); never waits
    /// for the browser itself.
    virtual bool open(const QUrl& url) = 0;
};

/// How Codex is started on this desktop.
struct CodexLaunch {
    QString program;
    QStringList arguments;
};

/// Finds and starts the Codex application.
class CodexApplication {
public:
    using Completion = std::function<void(std::optional<QString> error)>;
    virtual ~CodexApplication() = default;
    /// How to start Codex, or nothing when this desktop has no Codex to start.
    virtual std::optional<CodexLaunch> locate() const = 0;
    /// Starts Codex; `done` runs later on the thread of `context`'s event loop, with the
    /// platform's error text on failure.
    virtual void open(const CodexLaunch& launch, QObject* context, Completion done) = 0;
};

/// Continues a Codex conversation in a terminal: the terminal program that the Codex launcher
/// finds, running the `codex` program of PATH with "resume" and the conversation's id.
class CodexTerminal {
public:
    using Completion = CodexApplication::Completion;
    virtual ~CodexTerminal() = default;
    /// Whether both a terminal program and the `codex` program can be found now.
    virtual bool available() const = 0;
    /// Opens the terminal in `folder`; `id` must have the form of a conversation id. `done`
    /// runs later on the thread of `context`'s event loop, with the platform's error text on
    /// failure.
    virtual void resume(const QString& id, const QString& folder, QObject* context,
                        Completion done) = 0;
};

/// Shows a folder in the file manager.
class FileManager {
public:
    virtual ~FileManager() = default;
    virtual void showFolder(const QString& path) = 0;
};

/// Puts plain text on the clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

/// The desktop services with their real implementations; tests replace single members.
struct DesktopServices {
    std::shared_ptr<WebBrowser> browser;
    std::shared_ptr<CodexApplication> codex;
    std::shared_ptr<FileManager> fileManager;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<CodexTerminal> terminal;

    static DesktopServices system();
};

}  // namespace vantor::platform
