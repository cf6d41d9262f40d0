#include "engine/guard/change_journal.h"
#include "engine/nodes/nodes.h"
#include "engine/store/file_system.h"

namespace vantor {

void Nodes::capture(const QString& source, const QString& node, ChangeJournal* journal) const {
    store_.files.makeDirectory(node);
    ChangeJournal own(store_);
    ChangeJournal& changes = journal ? *journal : own;
    try {
        copyLiveFiles(source, node, changes);
    } catch (...) {
        if (journal == nullptr) {
            own.undo();
        }
        throw;
    }
}

void Nodes::copyLiveFiles(const QString& source, const QString& node,
                          ChangeJournal& changes) const {
    for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
        const QString from = fs::join(source, name);
        const QString to = fs::join(node, name);
        const QString marker = to + QStringLiteral(".absent");
        store_.files.rejectLinks(from);
        store_.files.rejectLinks(to);
        store_.files.rejectLinks(marker);
        // Only a missing file is absent; a file that cannot be read fails the capture.
        if (fs::present(from)) {
            changes.write(fs::readFile(from), to);
            changes.remove(marker);
        } else {
            changes.remove(to);
            changes.write(QByteArray(), marker);
        }
    }
}

}  // namespace vantor
