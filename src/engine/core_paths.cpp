/*
 * Fixes the home folder once, at construction, and derives the state, profile, skill and receipt
 * folders from it by joining names, without touching the disk again. A node name passes the name
 * rule before it becomes part of a path. The static helpers for encoding, hashing and time stamps
 * need no instance.
 */
#include "engine/engine_texts.h"
#include "engine/file_system.h"
#include "engine/json_codec.h"
#include "engine/resource_location.h"
#include "engine/sha256.h"
#include "engine/switcher_core.h"
#include "engine/switcher_failure.h"

#include <QDir>
#include <QRegularExpression>
#include <QTimeZone>

namespace vantor {
namespace {

// A resource of that name that is not a folder counts as missing, so the result is either empty or
// a path that was a folder when checked.
std::optional<QString> locateBundledSkill() {
    auto folder = applicationResource(QStringLiteral("tarn-llm-api"));
    if (folder && !fs::isDirectory(*folder)) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

// A bundled skill given by the caller is taken unchecked; the lookup runs only when none is given.
SwitcherCore::SwitcherCore(const QString& home, std::optional<QString> bundledSkill,
                           TrashOperation backupTrash)
    : home_(fs::resolvedPath(QDir::cleanPath(home))),
      bundledSkill_(bundledSkill ? std::move(bundledSkill) : locateBundledSkill()),
      backupTrash_(std::move(backupTrash)) {}

QString SwitcherCore::defaultHome() { return QDir::homePath(); }

QString SwitcherCore::state() const { return fs::join(home_, QStringLiteral(".vantor")); }
QString SwitcherCore::live() const { return fs::join(home_, QStringLiteral(".codex")); }
QString SwitcherCore::profiles() const { return fs::join(state(), QStringLiteral("profiles")); }
QString SwitcherCore::skillsRoot() const {
    return fs::join(home_, QStringLiteral(".agents/skills"));
}
QString SwitcherCore::receipts() const {
    return fs::join(state(), QStringLiteral("skill-receipts"));
}

// Accepts 1 to 64 characters, the first a letter or digit. Dots and slashes are excluded, so an
// accepted name such as "node-1" is a single path component and cannot be "..".
bool SwitcherCore::safeName(const QString& text) {
    // \z, not $: "$" would also accept a final line feed.
    static const QRegularExpression rule(QStringLiteral("\\A[a-zA-Z0-9][a-zA-Z0-9_-]{0,63}\\z"));
    return rule.match(text).hasMatch();
}

QString SwitcherCore::path(const QString& node) const {
    if (!safeName(node)) {
        throw SwitcherFailure(texts::invalidNodeId);
    }
    return fs::join(profiles(), node);
}

QByteArray SwitcherCore::encode(const QJsonValue& value) { return json::encode(value); }

QString SwitcherCore::hash(const QByteArray& data) { return sha256Hex(data); }

QString SwitcherCore::stamp() {
    QTimeZone zone(QByteArrayLiteral("Asia/Taipei"));
    // The time zone database may lack this zone; the system's zone then keeps the stamp usable.
    // With Taipei time, 16:30:05 UTC gives the next day's date and "003005". Two calls within the
    // same second return the same text.
    if (!zone.isValid()) {
        zone = QTimeZone::systemTimeZone();
    }
    return QDateTime::currentDateTime().toTimeZone(zone).toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

}  // namespace vantor
