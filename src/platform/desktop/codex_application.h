#pragma once

#include "platform/desktop/desktop_services.h"

namespace vantor::platform {

/// Codex on Linux: the desktop entry "com.openai.codex" when one is installed; otherwise the
/// `codex` program on PATH, started in the user's terminal emulator.
class LinuxCodexApplication : public CodexApplication {
public:
    std::optional<CodexLaunch> locate() const override;
    void open(const CodexLaunch& launch, QObject* context, Completion done) override;

    static constexpr const char16_t* desktopEntryName = u"com.openai.codex.desktop";
    static constexpr const char16_t* terminalProgram = u"x-terminal-emulator";
};

/// `codex resume` in the terminal program that LinuxCodexApplication uses, started directly
/// (a desktop entry takes no arguments) in the conversation's folder.
class LinuxCodexTerminal : public CodexTerminal {
public:
    bool available() const override;
    void resume(const QString& id, const QString& folder, QObject* context,
                Completion done) override;
};

}  // namespace vantor::platform
