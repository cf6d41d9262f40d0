#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/guard/change_journal.h"
#include "engine/nodes/node_texts.h"
#include "engine/nodes/nodes.h"

namespace vantor {

QString Nodes::switchNode(const QString& id, bool codexClosed) const {
    if (!codexClosed) {
        throw SwitcherFailure(nodes::texts::codexRunningForSwitch, FailureReason::codexRunning);
    }
    QString folder;
    QString leaving;
    // Decided under the lock, so that another process cannot change the nodes in between.
    const auto check = [&]() -> std::optional<QString> {
        const QList<Node> catalogue = nodes();
        if (std::none_of(catalogue.begin(), catalogue.end(),
                         [&](const Node& node) { return node.id == id; })) {
            throw SwitcherFailure(nodes::texts::nodeNotFound);
        }
        folder = store_.layout.node(id);
        leaving = current();
        if (!complete(id)) {
            throw SwitcherFailure(nodes::texts::nodeIncomplete);
        }
        // A linked node file is refused before the snapshot walks the node folders.
        for (const QString& name : {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
            store_.files.rejectLinks(fs::join(folder, name));
        }
        if (leaving == id) {
            return nodes::texts::nodeAlreadyCurrent;
        }
        return std::nullopt;
    };

    // Refusals need no lock; the same decisions are taken again under it. After a change that
    // was killed part-way the live files are not what they seem until it is put back.
    guard_.finishInterrupted();
    if (const std::optional<QString> answer = check()) {
        return *answer;
    }
    return guard_.mutate(
        settingsInputsOf(store_.layout),
        [&](ChangeJournal& journal) -> QString {
            // Codex may have refreshed the login while the node was in use: keep the newest one.
            if ((leaving == kPersonalNodeId && hasPersonalLogin()) ||
                (leaving != kPersonalNodeId && leaving != u"unknown" && hasAPIKey())) {
                capture(store_.layout.live(), store_.layout.node(leaving), &journal);
            }
            // The target's files are read only now, after the login of the node being left is
            // saved; a missing one stands for its absence marker and removes the live file.
            for (const QString& name :
                 {QStringLiteral("auth.json"), QStringLiteral("config.toml")}) {
                const QString file = fs::join(folder, name);
                const QString target = fs::join(store_.layout.live(), name);
                store_.files.rejectLinks(file);
                store_.files.rejectLinks(target);
                if (fs::present(file)) {
                    journal.write(fs::readFile(file), target);
                } else {
                    journal.remove(target);
                }
            }
            journal.write(QString(id + u'\n').toUtf8(), store_.layout.activeNode());
            QString name = id;
            for (const Node& node : nodes()) {
                if (node.id == id) {
                    name = node.name;
                    break;
                }
            }
            return nodes::texts::switched.arg(name);
        },
        check);
}

}  // namespace vantor
