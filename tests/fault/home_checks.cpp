/*
 * Reads a home folder from disk after a run and either returns its contents for comparison or
 * appends what is wrong to the caller's list. The checks add to `found` without clearing it or
 * stopping at the first finding, so several can share one list. Nothing is cached: each call walks
 * the tree again, and its answer is consistent only while no program is changing that home.
 * Relative paths come from cutting `home.size() + 1` characters, so `home` must not end with a
 * slash.
 */
#include "fault/home_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace vantor::test {
namespace {

// Keeps a missing file apart from an empty one, while two missing files still compare equal.
const QByteArray kAbsent = QByteArrayLiteral("<absent>");

// Returns `missing` for a file that exists but cannot be opened, too. Callers that pass `{}`
// therefore see an unreadable file as an empty one.
QByteArray readOr(const QString& path, const QByteArray& missing) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return missing;
    }
    return file.readAll();
}

QStringList filesBelow(const QString& root) {
    QStringList files;
    // Without Hidden the walk would skip .codex, .vantor and .agents, which hold nearly everything
    // checked here. Linked folders are not entered, and a root that does not exist gives an empty
    // list.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    return files;
}

QStringList foldersBelow(const QString& root) {
    QStringList folders;
    QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        folders.append(it.next());
    }
    return folders;
}

// Empty input is a parse error, so an empty or unreadable .json file counts as torn.
bool parses(const QByteArray& bytes) {
    QJsonParseError error{};
    QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError;
}

// The writer names its temporary files after the target with a fixed marker.
bool isWriterTemporary(const QString& name) {
    // Matches a dot, the target's name, ".tmp-" and 36 hex digits or hyphens, the length of a UUID
    // without braces: ".auth.json.tmp-" followed by such an id matches, ".auth.json.tmp-1" does
    // not.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tmp-[0-9a-fA-F-]{36}$"));
    return pattern.match(name).hasMatch() || name.startsWith(QStringLiteral(".vantor-tmp-"));
}

}  // namespace

LivePair livePair(const QString& home) {
    return {readOr(home + QStringLiteral("/.codex/auth.json"), kAbsent),
            readOr(home + QStringLiteral("/.codex/config.toml"), kAbsent)};
}

// A node folder with neither file still gives a pair, of two absence markers, so the list has one
// entry for each folder listed.
QList<LivePair> nodePairs(const QString& home) {
    QList<LivePair> pairs;
    const QString profiles = home + QStringLiteral("/.vantor/profiles");
    for (const QString& node : QDir(profiles).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = profiles + u'/' + node;
        pairs.append({readOr(folder + QStringLiteral("/auth.json"), kAbsent),
                      readOr(folder + QStringLiteral("/config.toml"), kAbsent)});
    }
    return pairs;
}

void checkFilesWhole(const QString& home, QList<Violation>& found) {
    for (const QString& file : filesBelow(home)) {
        const QString relative = file.mid(home.size() + 1);
        const QString name = QFileInfo(file).fileName();
        if (isWriterTemporary(name)) {
            continue;  // reported as a stray
        }
        if (name.endsWith(QStringLiteral(".json")) && !parses(readOr(file, {}))) {
            found.append({QStringLiteral("torn-file"), relative});
        }
        if (name == u"config.toml" && readOr(file, {}).isEmpty()) {
            found.append({QStringLiteral("torn-file"), relative});
        }
    }
}

void checkNoStrays(const QString& home, const QString& temp, QList<Violation>& found) {
    for (const QString& file : filesBelow(home)) {
        if (isWriterTemporary(QFileInfo(file).fileName())) {
            found.append({QStringLiteral("stray-temporary"), file.mid(home.size() + 1)});
        }
    }
    for (const QString& folder : foldersBelow(home + QStringLiteral("/.agents/skills"))) {
        if (QFileInfo(folder).fileName().startsWith(QStringLiteral(".incoming-"))) {
            found.append({QStringLiteral("stray-incoming"), folder.mid(home.size() + 1)});
        }
    }
    // Whatever lies in `temp` is reported, whoever put it there, so the folder has to be empty
    // before the run starts.
    for (const QString& entry : QDir(temp).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)) {
        found.append({QStringLiteral("stray-stage"), entry});
    }
    const QString trash = home + QStringLiteral("/.local/share/Trash");
    for (const QString& info :
         QDir(trash + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden)) {
        if (!info.endsWith(QStringLiteral(".trashinfo"))) {
            continue;
        }
        // ".trashinfo" has 10 characters: "demo.trashinfo" leads to "files/demo". Only this
        // direction is checked; an item without an information file is not reported.
        const QString item = trash + QStringLiteral("/files/") + info.chopped(10);
        if (!QFileInfo::exists(item)) {
            found.append({QStringLiteral("orphan-trashinfo"), info});
        }
    }
}

// Two of these maps, taken before and after a run, can be compared directly. A file that is absent
// has no key, so a removal shows up as a difference just as changed bytes do.
QMap<QString, QByteArray> guardedFiles(const QString& home) {
    QMap<QString, QByteArray> files;
    for (const QString& name :
         {QStringLiteral(".codex/auth.json"), QStringLiteral(".codex/config.toml"),
          QStringLiteral(".vantor/active-profile"),
          QStringLiteral(".vantor/service-settings.json")}) {
        if (QFileInfo::exists(home + u'/' + name)) {
            files.insert(name, readOr(home + u'/' + name, {}));
        }
    }
    for (const QString& root :
         {QStringLiteral(".vantor/profiles"), QStringLiteral(".vantor/skill-receipts"),
          QStringLiteral(".agents/skills")}) {
        for (const QString& file : filesBelow(home + u'/' + root)) {
            const QString relative = file.mid(home.size() + 1);
            // What a replacement set aside is not part of its result: the next guarded
            // operation backs it up and removes it.
            if (relative.startsWith(QStringLiteral(".agents/skills/.vantor-aside-"))) {
                continue;
            }
            files.insert(relative, readOr(file, {}));
        }
    }
    return files;
}

void checkNoJournal(const QString& home, QList<Violation>& found) {
    for (const QString& name :
         {QStringLiteral("change-journal"), QStringLiteral("change-journal.done")}) {
        if (QFileInfo::exists(home + QStringLiteral("/.vantor/") + name)) {
            found.append({QStringLiteral("journal-left"), name});
        }
    }
    // Hidden is needed because the names begin with a dot. Only direct children of the skills
    // folder are looked at.
    for (const QString& folder :
         QDir(home + QStringLiteral("/.agents/skills"))
             .entryList({QStringLiteral(".vantor-aside-*")}, QDir::Dirs | QDir::Hidden)) {
        found.append({QStringLiteral("aside-left"), folder});
    }
}

// A missing program is no violation here, since a home may lack the skill; only one that exists
// without the owner's execute bit is reported.
void checkProgramsExecutable(const QString& home, QList<Violation>& found) {
    const QFileInfo program(home + QStringLiteral("/.agents/skills/tarn-llm-api/scripts/tarn-api"));
    if (program.exists() && !(program.permissions() & QFileDevice::ExeOwner)) {
        found.append({QStringLiteral("program-not-executable"), program.fileName()});
    }
}

// Compares whole contents, not parts of them. Empty `bytes` would match any empty or unreadable
// file, so pass contents that are not empty.
bool heldAnywhere(const QString& home, const QByteArray& bytes) {
    const QStringList files = filesBelow(home);
    return std::any_of(files.begin(), files.end(),
                       [&](const QString& file) { return readOr(file, {}) == bytes; });
}

bool secretKept(const QString& home, const QByteArray& secret) {
    // The closing slashes limit the exclusion to these two folders; a sibling such as
    // ".vantor/backups-old" would still be searched.
    const QString backups = home + QStringLiteral("/.vantor/backups/");
    const QString trash = home + QStringLiteral("/.local/share/Trash/");
    for (const QString& file : filesBelow(home)) {
        if (file.startsWith(backups) || file.startsWith(trash) ||
            isWriterTemporary(QFileInfo(file).fileName())) {
            continue;
        }
        const QByteArray bytes = readOr(file, {});
        // The secret may be any part of the file, but a .json file cut off after the secret does
        // not count, because it no longer parses.
        if (bytes.contains(secret) && (!file.endsWith(QStringLiteral(".json")) || parses(bytes))) {
            return true;
        }
    }
    return false;
}

}  // namespace vantor::test
