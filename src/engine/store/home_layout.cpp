/*
 * Builds the absolute paths of the engine's files and folders from one resolved home folder, and
 * judges which relative paths guarded operations may touch. The accessors join a shared relative
 * constant to the home folder, and the static checks compare against those same constants, so
 * changing one moves both the path and its rule. relative() and absolute() convert between the two
 * forms. safeName() is the common name rule behind skillFolder() and, through NodeId::valid(),
 * node().
 */
#include "engine/store/home_layout.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/store/store_texts.h"
#include "keyfile/tarn_key_path.h"

#include <QDir>
#include <algorithm>

namespace vantor {

namespace {

// Every path of the home, relative to the home folder, named once: the accessors below build
// the absolute paths from them and the guarded targets list them.
constexpr QStringView kState = u".vantor";
constexpr QStringView kLive = u".codex";
constexpr QStringView kLiveAuth = u".codex/auth.json";
constexpr QStringView kLiveConfig = u".codex/config.toml";
constexpr QStringView kNodes = u".vantor/profiles";
// Listed for guardedFolder() only, as the parent of the skills folder: it may be created, but a
// file directly in it is refused.
constexpr QStringView kAgents = u".agents";
constexpr QStringView kSkills = u".agents/skills";
constexpr QStringView kReceipts = u".vantor/skill-receipts";
constexpr QStringView kBackups = u".vantor/backups";
constexpr QStringView kBackupRecords = u".vantor/backup-status";
constexpr QStringView kLock = u".vantor/gui.lock";
constexpr QStringView kActiveNode = u".vantor/active-profile";
constexpr QStringView kServiceSettings = u".vantor/service-settings.json";
constexpr QStringView kChangeJournal = u".vantor/change-journal";

}  // namespace

// relative() compares text against this resolved form, so a path spelled through a link to the
// home folder does not count as below it.
HomeLayout::HomeLayout(const QString& home) : home_(fs::resolvedPath(QDir::cleanPath(home))) {}

QString HomeLayout::state() const {
    return absolute(kState.toString());
}
QString HomeLayout::live() const {
    return absolute(kLive.toString());
}
QString HomeLayout::liveAuth() const {
    return absolute(kLiveAuth.toString());
}
QString HomeLayout::liveConfig() const {
    return absolute(kLiveConfig.toString());
}
QString HomeLayout::nodesFolder() const {
    return absolute(kNodes.toString());
}
QString HomeLayout::skillsRoot() const {
    return absolute(kSkills.toString());
}
QString HomeLayout::receipts() const {
    return absolute(kReceipts.toString());
}
QString HomeLayout::backups() const {
    return absolute(kBackups.toString());
}
QString HomeLayout::backupRecords() const {
    return absolute(kBackupRecords.toString());
}
QString HomeLayout::lock() const {
    return absolute(kLock.toString());
}
QString HomeLayout::tarnKeyFile() const {
    return keyfile::tarnKeyFile(home_);
}
QString HomeLayout::activeNode() const {
    return absolute(kActiveNode.toString());
}
QString HomeLayout::serviceSettings() const {
    return absolute(kServiceSettings.toString());
}
QString HomeLayout::changeJournal() const {
    return absolute(kChangeJournal.toString());
}

namespace {

// A plain relative path: no empty, "." or ".." component and no character that a file name on
// disk could not hold.
bool plainRelative(QStringView path) {
    if (path.isEmpty() || path.contains(QChar(0))) {
        return false;
    }
    // split() keeps empty parts, so a leading, trailing or doubled "/" is refused here too, as in
    // ".codex//auth.json".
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
    static constexpr QStringView files[] = {kLiveAuth, kLiveConfig, kActiveNode, kServiceSettings};
    static constexpr QStringView below[] = {kNodes, kReceipts, kSkills};
    return std::any_of(std::begin(files), std::end(files),
                       [&](QStringView file) { return relative == file; }) ||
           std::any_of(std::begin(below), std::end(below), [&](QStringView folder) {
               // The size test comes first so that the index stays in range. The "/" test stops a
               // sibling with the same beginning: ".agents/skills-old/x" starts with the 14
               // characters of ".agents/skills", but has "-" at index 14.
               return relative.size() > folder.size() + 1 && relative.startsWith(folder) &&
                      relative[folder.size()] == u'/';
           });
}

bool HomeLayout::guardedFolder(QStringView relative) {
    static constexpr QStringView roots[] = {kLive, kNodes, kReceipts, kAgents, kSkills};
    return guardedFile(relative) || std::any_of(std::begin(roots), std::end(roots),
                                                [&](QStringView root) { return relative == root; });
}

bool HomeLayout::skillFolder(QStringView relative) {
    // safeName() allows neither "/" nor a leading ".", so only a direct child passes:
    // ".agents/skills/a" does, ".agents/skills/a/b" and the hidden aside and incoming folders do
    // not.
    return relative.startsWith(kSkills) && relative.mid(kSkills.size()).startsWith(u'/') &&
           safeName(relative.mid(kSkills.size() + 1).toString());
}

QString HomeLayout::relative(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    // The added "/" keeps "/home/annex" from counting as below "/home/ann"; the home folder itself
    // also gives an empty result.
    if (!clean.startsWith(home_ + u'/') || clean.size() == home_.size() + 1) {
        return {};
    }
    return clean.mid(home_.size() + 1);
}

QString HomeLayout::absolute(const QString& relative) const {
    return fs::join(home_, relative);
}

bool HomeLayout::safeName(const QString& text) {
    // An ASCII letter or digit, then up to 63 of them or '_' and '-'. Checked by hand, not by a
    // pattern: it runs for every node on every start, where compiling one costs more than this.
    const auto letterOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    // The empty test must precede front(), which needs at least one character.
    return !text.isEmpty() && text.size() <= 64 && letterOrDigit(text.front()) &&
           std::all_of(text.begin() + 1, text.end(),
                       [&](QChar c) { return letterOrDigit(c) || c == u'_' || c == u'-'; });
}

QString HomeLayout::node(const NodeId& node) const {
    // NodeId::fromText() accepts any text, so this check keeps "/" or ".." out of the joined path.
    // An unknown id passes, because its text "unknown" fits the rule.
    if (!node.valid()) {
        throw SwitcherFailure(store::texts::invalidNodeId);
    }
    return fs::join(nodesFolder(), node.text());
}

}  // namespace vantor
