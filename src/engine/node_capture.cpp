/*
 * Copies auth.json and config.toml from one folder into another, leaving an empty `.absent` marker
 * in place of a file the source lacks.
 */
#include "engine/file_system.h"
#include "engine/switcher_core.h"

namespace vantor {

void SwitcherCore::capture(const QString& source, const QString& node) const {
    makeDirectory(node);
    for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
        const QString from = fs::join(source, name);
        const QString to = fs::join(node, name);
        const QString marker = to + QStringLiteral(".absent");
        rejectLinks(from);
        rejectLinks(to);
        rejectLinks(marker);
        if (fs::exists(from)) {
            write(fs::readFile(from), to);
            // A marker from an earlier capture would contradict the copy just written; each name
            // ends with either its file or its marker.
            fs::removeFileIfPresent(marker);
        } else {
            fs::removeFileIfPresent(to);
            write(QByteArray(), marker);
        }
    }
}

}  // namespace vantor
