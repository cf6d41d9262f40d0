#include "platform/codex_resume.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"

#include <unistd.h>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

namespace vantor::platform {

std::optional<QString> codexProgram() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("codex"));
    if (found.isEmpty()) {
        return std::nullopt;
    }
    return found;
}

QString resumeFolder(const QString& folder, const QString& home) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isAbsolute() && info.isDir() ? folder : home;
}

QStringList codexResumeArguments(const QString& id) {
    return {QStringLiteral("resume"), id};
}

bool conversationId(const QString& id) {
    static constexpr int groups[] = {8, 4, 4, 4, 12};
    qsizetype at = 0;
    for (std::size_t group = 0; group < std::size(groups); ++group) {
        if (group > 0) {
            if (at >= id.size() || id[at] != u'-') {
                return false;
            }
            ++at;
        }
        for (int i = 0; i < groups[group]; ++i, ++at) {
            const QChar c = at < id.size() ? id[at] : QChar();
            const bool hex =
                (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
            if (!hex) {
                return false;
            }
        }
    }
    return at == id.size();
}

QString shellWord(const QString& text) {
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'/' || c == u'.' || c == u'_' || c == u'-' || c == u'+' || c == u',' ||
               c == u':' || c == u'@' || c == u'%';
    });
    if (plain) {
        return text;
    }
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

void replaceProcess(const QString& program, const QStringList& arguments, const QString& folder) {
    if (::chdir(fs::encodePath(folder).constData()) != 0) {
        SwitcherFailure::throwSystem(folder, errno);
    }
    const QByteArray path = fs::encodePath(program);
    std::vector<QByteArray> encoded;
    encoded.push_back(path);
    for (const QString& argument : arguments) {
        encoded.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& argument : encoded) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execv(path.constData(), argv.data());
    SwitcherFailure::throwSystem(program, errno);
}

}  // namespace vantor::platform
