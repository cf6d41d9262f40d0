#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Resuming a Codex conversation with the Codex command-line program.
namespace vantor::platform {

/// The `codex` program on PATH; nothing when there is none.
std::optional<QString> codexProgram();

/// Where Codex resumes a conversation of `folder`: that folder, or `home` where it is gone (or
/// was never an absolute folder).
QString resumeFolder(const QString& folder, const QString& home);

/// The arguments with which `codex` resumes the conversation `id`.
QStringList codexResumeArguments(const QString& id);

/// Whether `id` has the form of Codex's conversation ids (a UUID: 8-4-4-4-12 hexadecimal
/// digits), so that it can be handed to programs that may pass it through a shell.
bool conversationId(const QString& id);

/// `text` as one word for a POSIX shell: as it stands when it holds only characters that no
/// shell treats specially, else in single quotes.
QString shellWord(const QString& text);

/// Runs `program` with `arguments` in `folder` in place of this process. Returns only by
/// throwing, with the system's text, when that fails.
[[noreturn]] void replaceProcess(const QString& program, const QStringList& arguments,
                                 const QString& folder);

}  // namespace vantor::platform
