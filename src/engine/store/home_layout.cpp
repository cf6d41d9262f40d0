#include "engine/store/home_layout.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/store/store_texts.h"
#include "keyfile/tarn_key_path.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace vantor {

HomeLayout::HomeLayout(const QString& home) : home_(fs::resolvedPath(QDir::cleanPath(home))) {}

QString HomeLayout::state() const {
    return fs::join(home_, QStringLiteral(".vantor"));
}
QString HomeLayout::live() const {
    return fs::join(home_, QStringLiteral(".codex"));
}
QString HomeLayout::liveAuth() const {
    return fs::join(live(), QStringLiteral("auth.json"));
}
QString HomeLayout::liveConfig() const {
    return fs::join(live(), QStringLiteral("config.toml"));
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

QString HomeLayout::activeNode() const {
    return fs::join(state(), QStringLiteral("active-profile"));
}
QString HomeLayout::serviceSettings() const {
    return fs::join(state(), QStringLiteral("service-settings.json"));
}

QString HomeLayout::changeJournal() const {
    return fs::join(state(), QStringLiteral("change-journal"));
}

namespace {

// A plain relative path: no empty, "." or ".." component and no character that a file name on
// disk could not hold.
bool plainRelative(QStringView path) {
    if (path.isEmpty() || path.contains(QChar(0))) {
        return false;
    }
    for (const QStringView part : path.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..") {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HomeLayout::guardedFile(QStringView relative) {
    if (!plainRelative(relative)) {
        return false;
    }
    static constexpr QStringView files[] = {u".codex/auth.json", u".codex/config.toml",
                                            u".vantor/active-profile",
                                            u".vantor/service-settings.json"};
    static constexpr QStringView below[] = {u".vantor/profiles/", u".vantor/skill-receipts/",
                                            u".agents/skills/"};
    return std::any_of(std::begin(files), std::end(files),
                       [&](QStringView file) { return relative == file; }) ||
           std::any_of(std::begin(below), std::end(below), [&](QStringView folder) {
               return relative.startsWith(folder) && relative.size() > folder.size();
           });
}

bool HomeLayout::guardedFolder(QStringView relative) {
    static constexpr QStringView roots[] = {
        u".codex", u".vantor/profiles", u".vantor/skill-receipts", u".agents", u".agents/skills"};
    return guardedFile(relative) || std::any_of(std::begin(roots), std::end(roots),
                                                [&](QStringView root) { return relative == root; });
}

bool HomeLayout::skillFolder(QStringView relative) {
    constexpr QStringView root = u".agents/skills/";
    return relative.startsWith(root) && safeName(relative.mid(root.size()).toString());
}

QString HomeLayout::relative(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(home_ + u'/') || clean.size() == home_.size() + 1) {
        return {};
    }
    return clean.mid(home_.size() + 1);
}

QString HomeLayout::absolute(const QString& relative) const {
    return fs::join(home_, relative);
}

bool HomeLayout::safeName(const QString& text) {
    // \z, not $: "$" would also accept a final line feed.
    static const QRegularExpression rule(QStringLiteral("\\A[a-zA-Z0-9][a-zA-Z0-9_-]{0,63}\\z"));
    return rule.match(text).hasMatch();
}

QString HomeLayout::node(const QString& node) const {
    if (!safeName(node)) {
        throw SwitcherFailure(store::texts::invalidNodeId);
    }
    return fs::join(nodesFolder(), node);
}

}  // namespace vantor
