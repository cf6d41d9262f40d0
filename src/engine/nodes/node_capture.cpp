/*
 * Copies the live auth.json and config.toml into a node folder, recording a missing file as an
 * empty ".absent" marker so that complete() can tell "known to be missing" from "never saved".
 */
#include "base/file_system.h"
#include "engine/guard/change_journal.h"
#include "engine/nodes/nodes.h"

namespace vantor {

void Nodes::capture(const QString& source, const QString& node, ChangeJournal* journal) const {
    // Both sources are checked before the folder is made, so a refused link leaves no new folder
    // behind.
    for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
        store_.files.rejectLinks(fs::join(source, name));
    }
    if (journal) {
        journal->makeFolder(node);
    } else {
        store_.files.makeDirectory(node);
    }
    for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
        const QString from = fs::join(source, name);
        const QString to = fs::join(node, name);
        const QString marker = to + QStringLiteral(".absent");
        store_.files.rejectLinks(from);
        store_.files.rejectLinks(to);
        store_.files.rejectLinks(marker);
        // Only a missing file is absent; a file that cannot be read fails the capture.
        const bool present = fs::present(from);
        const QByteArray bytes = present ? fs::readFile(from) : QByteArray();
        // Writing comes before removing: a stop in between leaves both file and marker, never
        // neither, which complete() would count as unsaved.
        if (journal) {
            journal->write(bytes, present ? to : marker);
            journal->remove(present ? marker : to);
        } else {
            store_.files.write(bytes, present ? to : marker);
            fs::removeFileIfPresent(present ? marker : to);
        }
    }
}

}  // namespace vantor
