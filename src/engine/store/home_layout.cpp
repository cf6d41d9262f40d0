#include "engine/store/home_layout.h"

#include "engine/store/engine_texts.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"
#include "keyfile/tarn_key_path.h"

#include <QDir>
#include <QRegularExpression>

namespace vantor {

HomeLayout::HomeLayout(const QString& home) : home_(fs::resolvedPath(QDir::cleanPath(home))) {}

QString HomeLayout::state() const {
    return fs::join(home_, QStringLiteral(".vantor"));
}
QString HomeLayout::live() const {
    return fs::join(home_, QStringLiteral(".codex"));
}
QString HomeLayout::nodesFolder() const {
    return fs::join(state(), QStringLiteral("profiles"));
}
QString HomeLayout::skillsRoot() const {
    return fs::join(home_, QStringLiteral(".agents/skills"));
}
QString HomeLayout::receipts() const {
    return fs::join(state(), QStringLiteral("skill-receipts"));
}
QString HomeLayout::backups() const {
    return fs::join(state(), QStringLiteral("backups"));
}
QString HomeLayout::backupRecords() const {
    return fs::join(state(), QStringLiteral("backup-status"));
}
QString HomeLayout::lock() const {
    return fs::join(state(), QStringLiteral("gui.lock"));
}
QString HomeLayout::tarnKeyFile() const {
    return keyfile::tarnKeyFile(home_);
}

QString HomeLayout::changeJournal() const {
    return fs::join(state(), QStringLiteral("change-journal"));
}

bool HomeLayout::safeName(const QString& text) {
    // \z, not $: "$" would also accept a final line feed.
    static const QRegularExpression rule(QStringLiteral("\\A[a-zA-Z0-9][a-zA-Z0-9_-]{0,63}\\z"));
    return rule.match(text).hasMatch();
}

QString HomeLayout::node(const QString& node) const {
    if (!safeName(node)) {
        throw SwitcherFailure(texts::invalidNodeId);
    }
    return fs::join(nodesFolder(), node);
}

}  // namespace vantor
