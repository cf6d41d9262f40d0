#include "engine/nodes/nodes.h"
#include "engine/store/file_system.h"

namespace vantor {

void Nodes::capture(const QString& source, const QString& node) const {
    store_.files.makeDirectory(node);
    for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
        const QString from = fs::join(source, name);
        const QString to = fs::join(node, name);
        const QString marker = to + QStringLiteral(".absent");
        store_.files.rejectLinks(from);
        store_.files.rejectLinks(to);
        store_.files.rejectLinks(marker);
        if (fs::exists(from)) {
            store_.files.write(fs::readFile(from), to);
            fs::removeFileIfPresent(marker);
        } else {
            fs::removeFileIfPresent(to);
            store_.files.write(QByteArray(), marker);
        }
    }
}

}  // namespace vantor
