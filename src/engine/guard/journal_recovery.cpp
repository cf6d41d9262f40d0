#include "engine/guard/journal_recovery.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/backups/backup_writer.h"
#include "engine/guard/guard_texts.h"
#include "engine/guard/journal_record.h"
#include "engine/guard/journal_states.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <algorithm>
#include <map>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using journal::Entry;
using journal::State;

// A journal as found on disk.
struct Found {
    enum class Kind { none, empty, current, old, refused };
    Kind kind = Kind::none;
    std::optional<journal::Head> head;
    std::map<int, Entry> entries;  ///< by number
};

bool ownFolder(const QString& path) {
    const auto st = fs::lstatPath(path);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
}

// Reads a journal folder; anything that breaks the rules makes the whole journal refused.
Found find(const Store& store, const QString& folder) {
    Found found;
    if (!fs::lstatPath(folder)) {
        return found;
    }
    found.kind = Found::Kind::refused;
    if (!ownFolder(folder)) {
        return found;
    }
    QStringList names;
    try {
        names = fs::listNames(folder);
    } catch (const SwitcherFailure&) {
        return found;
    }
    bool old = false;
    bool headSeen = false;
    for (const QString& name : std::as_const(names)) {
        const QString path = fs::join(folder, name);
        if (isWriterTemporary(name)) {
            continue;  // a killed write of the journal itself
        }
        if (name == journal::kHeadName) {
            const auto data = journal::readOwnFile(path);
            found.head = data ? journal::parseHead(*data) : std::nullopt;
            if (!found.head) {
                return found;
            }
            headSeen = true;
        } else if (const auto number = journal::numberOf(name, journal::kRecordSuffix)) {
            const auto data = journal::readOwnFile(path);
            const auto entry = data ? journal::parseEntry(*data) : std::nullopt;
            if (!entry) {
                return found;
            }
            found.entries.emplace(*number, *entry);
        } else if (journal::numberOf(name, journal::kBytesSuffix)) {
            const auto st = fs::lstatPath(path);
            if (!st || !S_ISREG(st->st_mode) || st->st_uid != ::getuid()) {
                return found;
            }
        } else if (journal::numberOf(name, journal::kOldRecordSuffix)) {
            old = true;
        } else {
            return found;
        }
    }
    if (old) {
        found.kind = headSeen || !found.entries.empty() ? Found::Kind::refused : Found::Kind::old;
        return found;
    }
    if (!headSeen) {
        found.kind = found.entries.empty() ? Found::Kind::empty : Found::Kind::refused;
        return found;
    }
    // Every path is checked for links before anything is read or changed.
    try {
        for (const auto& [number, entry] : found.entries) {
            store.files.rejectLinks(store.layout.absolute(entry.path));
            if (entry.kind == Entry::Kind::tree) {
                store.files.rejectLinks(store.layout.absolute(entry.aside));
                store.files.rejectLinks(store.layout.absolute(entry.staging));
            }
        }
    } catch (const SwitcherFailure&) {
        return found;
    }
    found.kind = Found::Kind::current;
    return found;
}

bool allKnown(const Store& store, const Found& found) {
    return std::all_of(found.entries.begin(), found.entries.end(), [&](const auto& item) {
        return journal::holdsKnownState(store, item.second);
    });
}

// The change's input set as its own backup took it.
QList<BackupInput> inputsOf(const Store& store, const journal::Head& head) {
    QList<BackupInput> inputs;
    for (const BackupInput& input : head.inputs) {
        inputs.append({input.label, store.layout.absolute(input.path)});
    }
    return inputs;
}

QString actionOf(const Entry& entry) {
    if (entry.kind == Entry::Kind::folder || entry.before.kind == State::Kind::absent) {
        return guard::texts::journalActionRemove;
    }
    return guard::texts::journalActionRestore;
}

// The writer's temporary files beside the journaled files: a killed write left them.
void removeTemporariesBeside(const Store& store, const Found& found) {
    QSet<QString> folders;
    for (const auto& [number, entry] : found.entries) {
        if (entry.kind == Entry::Kind::file) {
            folders.insert(store.layout.absolute(entry.path).section(u'/', 0, -2));
        }
    }
    for (const QString& folder : std::as_const(folders)) {
        if (!ownFolder(folder)) {
            continue;
        }
        for (const QString& name : fs::listNames(folder)) {
            const QString path = fs::join(folder, name);
            const auto st = fs::lstatPath(path);
            if (isWriterTemporary(name) && st && S_ISREG(st->st_mode)) {
                fs::removeFileIfPresent(path);
            }
        }
    }
}

}  // namespace

JournalRecovery::JournalRecovery(const Store& store, TrashOperation backupTrash, Notice notice)
    : store_(store), backupTrash_(std::move(backupTrash)), notice_(std::move(notice)) {}

void JournalRecovery::notify(const QString& line) const {
    if (notice_) {
        notice_(line);
    }
}

bool JournalRecovery::pending(const Store& store) {
    return fs::lstatPath(store.layout.changeJournal()).has_value();
}

bool JournalRecovery::anythingLeft(const Store& store) {
    return pending(store) ||
           fs::lstatPath(store.layout.changeJournal() + journal::kDoneSuffix).has_value();
}

std::optional<QString> JournalRecovery::pendingLine(const Store& store) {
    return pending(store) ? std::optional(guard::texts::changePending) : std::nullopt;
}

JournalReport JournalRecovery::inspect() const {
    JournalReport report;
    report.folder = store_.layout.changeJournal();
    const Found found = find(store_, report.folder);
    if (found.head) {
        report.backup = fs::join(store_.layout.backups(), found.head->backup);
    }
    switch (found.kind) {
        case Found::Kind::none:
        case Found::Kind::empty:
            return report;
        case Found::Kind::old:
            report.which = JournalReport::Case::oldFormat;
            return report;
        case Found::Kind::refused:
            report.which = JournalReport::Case::refused;
            report.refusal = guard::texts::journalRefused.arg(report.folder);
            return report;
        case Found::Kind::current:
            break;
    }
    try {
        report.which =
            allKnown(store_, found) ? JournalReport::Case::putBack : JournalReport::Case::keep;
    } catch (const std::exception& error) {
        report.which = JournalReport::Case::refused;
        report.refusal = describe(error) + u'\n' + guard::texts::journalRefused.arg(report.folder);
        return report;
    }
    for (const auto& [number, entry] : found.entries) {
        report.items.append({entry.path, report.which == JournalReport::Case::keep
                                             ? guard::texts::journalActionKeep
                                             : actionOf(entry)});
    }
    return report;
}

void JournalRecovery::finishClosed() const {
    const QString done = store_.layout.changeJournal() + journal::kDoneSuffix;
    if (!fs::lstatPath(done)) {
        return;
    }
    // Anything else under that name (a link, a file) is only removed: removeTree never follows.
    if (ownFolder(done)) {
        const Found found = find(store_, done);
        for (const auto& [number, entry] : found.entries) {
            if (entry.kind == Entry::Kind::tree) {
                journal::finishTree(store_, entry);
            }
        }
    }
    fs::removeTree(done);
}

void JournalRecovery::removeJournal() const {
    const QString done = journal::retireJournal(store_);
    // Best effort: a journal that comes back after a crash finds its files put back (or kept)
    // and decides the same again.
    try {
        fs::syncFolder(store_.layout.state());
    } catch (const SwitcherFailure&) {
        // as said
    }
    fs::removeTree(done);
}

JournalRecovery::Backup JournalRecovery::backUp(const QList<BackupInput>& inputs) const {
    Backup backup{BackupWriter(store_).write(inputs), inputs, QDateTime::currentDateTimeUtc()};
    record(backup, BackupStatus::pending);
    return backup;
}

void JournalRecovery::record(const Backup& backup, BackupStatus status) const {
    BackupManager(store_, backupTrash_)
        .record(backup.folder, backupKindOf(backup.inputs), status, backup.created);
}

void JournalRecovery::recover() const {
    finishClosed();
    const QString folder = store_.layout.changeJournal();
    const Found found = find(store_, folder);
    switch (found.kind) {
        case Found::Kind::none:
            return;
        case Found::Kind::empty:
            removeJournal();
            return;
        case Found::Kind::refused:
            throw SwitcherFailure(guard::texts::journalRefused.arg(folder));
        case Found::Kind::old: {
            const Backup backup = backUp({{QStringLiteral("change-journal"), folder}});
            record(backup, BackupStatus::success);
            removeJournal();
            notify(guard::texts::oldJournalKept.arg(backup.folder));
            return;
        }
        case Found::Kind::current:
            break;
    }

    const QString pendingBackup = fs::join(store_.layout.backups(), found.head->backup);
    removeTemporariesBeside(store_, found);
    if (!allKnown(store_, found)) {
        for (const auto& [number, entry] : found.entries) {
            if (entry.kind == Entry::Kind::tree) {
                journal::keepTree(store_, entry);
            }
        }
        removeJournal();
        notify(guard::texts::changeKept.arg(pendingBackup));
        return;
    }

    int changed = 0;
    for (const auto& [number, entry] : found.entries) {
        if (entry.kind != Entry::Kind::folder && !journal::holdsPreviousState(store_, entry)) {
            ++changed;
        }
    }
    const QList<BackupInput> inputs = inputsOf(store_, *found.head);
    // Nothing to put back but folders the change made: no backup, nothing to say.
    const std::optional<Backup> backup = changed > 0 ? std::optional(backUp(inputs)) : std::nullopt;
    bool complete = true;
    for (auto it = found.entries.rbegin(); it != found.entries.rend(); ++it) {
        try {
            journal::putBack(store_, folder, it->first, it->second);
            fs::removeFileIfPresent(
                fs::join(folder, journal::numbered(it->first, journal::kRecordSuffix)));
        } catch (const std::exception&) {
            complete = false;  // the others are still put back
        }
    }
    if (!complete) {
        if (backup) {
            record(*backup, BackupStatus::failed);
        }
        throw SwitcherFailure(guard::texts::journalRefused.arg(folder));
    }
    removeJournal();
    if (backup) {
        record(*backup, BackupStatus::success);
        notify(guard::texts::changeRecovered.arg(changed).arg(backup->folder));
    }
}

QString JournalRecovery::setAside() const {
    finishClosed();
    const QString folder = store_.layout.changeJournal();
    const Found found = find(store_, folder);
    QString named;
    if (found.kind == Found::Kind::current) {
        record(backUp(inputsOf(store_, *found.head)), BackupStatus::success);
        for (const auto& [number, entry] : found.entries) {
            if (entry.kind == Entry::Kind::tree) {
                journal::keepTree(store_, entry);
            }
        }
        named = fs::join(store_.layout.backups(), found.head->backup);
    } else if (found.kind != Found::Kind::none) {
        // The journal's own files go into the backup where they can; a journal that cannot be
        // walked (a link planted in it) is no work of the user's.
        std::optional<Backup> backup;
        try {
            backup = backUp({{QStringLiteral("change-journal"), folder}});
        } catch (const SwitcherFailure&) {
            backup = backUp(settingsInputsOf(store_.layout));
        }
        record(*backup, BackupStatus::success);
        named = found.head ? fs::join(store_.layout.backups(), found.head->backup) : backup->folder;
    } else {
        return guard::texts::journalNone;
    }
    if (fs::lstatPath(folder)) {
        removeJournal();
    }
    return guard::texts::journalSetAside.arg(named);
}

}  // namespace vantor
