#include "platform/desktop/process_launch.h"

#include <QDir>
#include <QProcess>

namespace vantor::platform {

std::optional<QString> startDetached(const QString& program, const QStringList& arguments,
                                     const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder.isEmpty() ? QDir::homePath() : folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        return process.errorString();
    }
    return std::nullopt;
}

}  // namespace vantor::platform
