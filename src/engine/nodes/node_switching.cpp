#include "engine/nodes/nodes.h"
#include "engine/store/engine_texts.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <QMap>

namespace vantor {

QString Nodes::switchNode(const QString& id, bool codexClosed) const {
    if (!codexClosed) {
        throw SwitcherFailure(texts::codexRunningForSwitch);
    }
    const QList<NodeProfile> catalogue = nodes();
    if (std::none_of(catalogue.begin(), catalogue.end(),
                     [&](const NodeProfile& node) { return node.id == id; })) {
        throw SwitcherFailure(texts::nodeNotFound);
    }
    const QString folder = store_.layout.node(id);
    const QString leaving = current();
    if (!complete(id)) {
        throw SwitcherFailure(texts::nodeIncomplete);
    }
    if (leaving == id) {
        return texts::nodeAlreadyCurrent;
    }

    // The target's files are read before anything changes; a missing one stands for its
    // absence marker and removes the live file.
    const QStringList names{QStringLiteral("auth.json"), QStringLiteral("config.toml")};
    QMap<QString, QByteArray> held;
    for (const QString& name : names) {
        const QString file = fs::join(folder, name);
        store_.files.rejectLinks(file);
        if (fs::exists(file)) {
            held.insert(name, fs::readFile(file));
        }
    }

    return guard_.mutate(settingsInputs(), [&]() -> QString {
        // Codex may have refreshed the login while the node was in use: keep the newest one.
        if (leaving == u"personal" && hasPersonalLogin()) {
            capture(store_.layout.live(), store_.layout.node(leaving));
        } else if (leaving != u"personal" && leaving != u"unknown" && hasAPIKey()) {
            capture(store_.layout.live(), store_.layout.node(leaving));
        }
        for (const QString& name : names) {
            const QString target = fs::join(store_.layout.live(), name);
            store_.files.rejectLinks(target);
            if (held.contains(name)) {
                store_.files.write(held.value(name), target);
            } else {
                fs::removeFileIfPresent(target);
            }
        }
        store_.files.write(QString(id + u'\n').toUtf8(),
                           fs::join(store_.layout.state(), QStringLiteral("active-profile")));
        QString name = id;
        for (const NodeProfile& node : nodes()) {
            if (node.id == id) {
                name = node.name;
                break;
            }
        }
        return texts::switchedHead + name + texts::switchedTail;
    });
}

}  // namespace vantor
