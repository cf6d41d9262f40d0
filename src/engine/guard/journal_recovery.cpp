/*
 * Decides what becomes of a journal that an interrupted change left, and carries it out. find()
 * reads the journal folder without changing anything and sorts it into one outcome; inspect()
 * reports that outcome, recover() acts on it, and setAside() gives the journal up while the user's
 * files stay as they are. The last two first finish a journal already closed under its done name.
 * Where a backup is taken, it comes before files are put back and before the journal is removed,
 * so a run that stops halfway still finds the journal next time.
 */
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

// A journal as found on disk, and what recovery does with it.
struct Found {
    // `none` also covers a folder without head and records; `emptyFolder` tells that case from no
    // folder at all.
    RecoveryOutcome outcome = RecoveryOutcome::none;
    bool emptyFolder = false;  ///< a folder of a change killed before its head was written
    // Set as soon as the head was read, so a refused journal may have one too. For `putBack` and
    // `keep` it is certain to be there, and the code below dereferences it on that ground.
    std::optional<journal::Head> head;
    QList<journal::Numbered> entries;  ///< by number
    QString refusal;                   ///< the text for `refused`
};

// lstat does not follow a link, so a link to a folder is not accepted as one, nor is a folder of
// another user.
bool ownFolder(const QString& path) {
    const auto st = fs::lstatPath(path);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
}

// True for an empty list: a change killed after its head but before its first record counts as
// `putBack`, with nothing to put back.
bool allKnown(const Store& store, const QList<journal::Numbered>& entries) {
    return std::all_of(entries.begin(), entries.end(), [&](const journal::Numbered& item) {
        return journal::holdsKnownState(store, item.entry);
    });
}

// Reads a journal folder and decides: anything that breaks the rules makes the whole journal
// refused; a readable one is put back or kept as a whole.
Found find(const Store& store, const QString& folder) {
    Found found;
    if (!fs::lstatPath(folder)) {
        return found;
    }
    // Refusal is the starting point, and each early return below keeps it. The outcome changes
    // only where a case has been fully recognised, so a check added here refuses by simply
    // returning.
    found.outcome = RecoveryOutcome::refused;
    found.refusal = guard::texts::journalRefused.arg(folder);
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
    // Sorts the records by number whatever order the names are listed in; the number is the order
    // that `entries` hands on.
    std::map<int, Entry> entries;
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
            entries.emplace(*number, *entry);
        } else if (journal::numberOf(name, journal::kBytesSuffix)) {
            // The copied bytes are not read here, just required to be a regular file of this user;
            // a link in their place refuses the journal.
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
    for (const auto& [number, entry] : entries) {
        found.entries.append({number, entry});
    }
    if (old) {
        // An old record beside a head or a new record is a mixture that neither format writes, so
        // it stays refused.
        if (!headSeen && entries.empty()) {
            found.outcome = RecoveryOutcome::oldFormat;
        }
        return found;
    }
    // Records without a head stay refused: there is no input list to back up and no name of the
    // change's own backup. With neither, the change had not got as far as a record, and the folder
    // can go; leftover byte copies or temporary files do not alter that.
    if (!headSeen) {
        if (entries.empty()) {
            found.outcome = RecoveryOutcome::none;
            found.emptyFolder = true;
        }
        return found;
    }
    // Every path is checked for links before anything is read or changed.
    try {
        // For a tree the aside and staging folders count as well, because putting back or keeping
        // it may move or remove them.
        for (const auto& [number, entry] : entries) {
            store.files.rejectLinks(store.layout.absolute(entry.path));
            if (entry.kind == Entry::Kind::tree) {
                store.files.rejectLinks(store.layout.absolute(entry.aside));
                store.files.rejectLinks(store.layout.absolute(entry.staging));
            }
        }
    } catch (const SwitcherFailure&) {
        return found;
    }
    try {
        // One unknown state turns the whole change to `keep`: with three records of which two
        // match, nothing is put back. If a path cannot be read, the assignment does not happen and
        // the outcome remains `refused`.
        found.outcome =
            allKnown(store, found.entries) ? RecoveryOutcome::putBack : RecoveryOutcome::keep;
    } catch (const std::exception& error) {
        // A path that cannot be read: nothing is decided, the reason is said.
        found.refusal = describe(error) + u'\n' + found.refusal;
    }
    return found;
}

// The change's input set as its own backup took it.
QList<BackupInput> inputsOf(const Store& store, const journal::Head& head) {
    // The head stores paths relative to the home folder while the backup writer is given full
    // ones; the labels stay as they were.
    QList<BackupInput> inputs;
    for (const BackupInput& input : head.inputs) {
        inputs.append({input.label, store.layout.absolute(input.path)});
    }
    return inputs;
}

// Meant for `putBack` and `keep`, the two outcomes inspect() lists items for. When putting back, a
// file that was absent before is removed and one that existed is restored; a folder entry stands
// for a folder the change made, so it is removed.
RecoveryAction actionOf(RecoveryOutcome outcome, const Entry& entry) {
    if (outcome == RecoveryOutcome::keep) {
        return RecoveryAction::keep;
    }
    if (entry.kind == Entry::Kind::folder || entry.before.kind == State::Kind::absent) {
        return RecoveryAction::remove;
    }
    return RecoveryAction::restore;
}

// The writer's temporary files beside the journaled files: a killed write left them.
void removeTemporariesBeside(const Store& store, const Found& found) {
    // A set, so that ten journaled files in one folder cause one listing of it.
    QSet<QString> folders;
    for (const journal::Numbered& item : found.entries) {
        if (item.entry.kind == Entry::Kind::file) {
            folders.insert(store.layout.absolute(item.entry.path).section(u'/', 0, -2));
        }
    }
    for (const QString& folder : std::as_const(folders)) {
        // The folder may be gone by now, or be a link; either is skipped rather than listed.
        if (!ownFolder(folder)) {
            continue;
        }
        for (const QString& name : fs::listNames(folder)) {
            const QString path = fs::join(folder, name);
            const auto st = fs::lstatPath(path);
            // Name and type must both match: a folder or link that merely has such a name is left
            // alone.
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
    // The notice is optional, and calling an empty std::function would throw.
    if (notice_) {
        notice_(line);
    }
}

// Looks at the name alone, so a file or a dangling link there counts as pending too; recover()
// then refuses it, as it is no folder of this user.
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

// Leaves a closed journal alone, as finishing it would change files. The backup is named even for
// a refused journal if its head could be read.
JournalReport JournalRecovery::inspect() const {
    JournalReport report;
    report.folder = store_.layout.changeJournal();
    const Found found = find(store_, report.folder);
    if (found.head) {
        report.backup = fs::join(store_.layout.backups(), found.head->backup);
    }
    report.which = found.outcome;
    if (found.outcome == RecoveryOutcome::refused) {
        report.refusal = found.refusal;
    }
    if (found.outcome == RecoveryOutcome::putBack || found.outcome == RecoveryOutcome::keep) {
        for (const journal::Numbered& item : found.entries) {
            report.items.append({item.entry.path, actionOf(found.outcome, item.entry)});
        }
    }
    return report;
}

// The done name means that the change was complete, so its records serve the tidying up and
// nothing is put back from them.
void JournalRecovery::finishClosed() const {
    const QString done = store_.layout.changeJournal() + journal::kDoneSuffix;
    if (!fs::lstatPath(done)) {
        return;
    }
    // Anything else under that name (a link, a file) is only removed: removeTree never follows.
    journal::finishDone(store_,
                        ownFolder(done) ? find(store_, done).entries : QList<journal::Numbered>());
}

void JournalRecovery::removeJournal(const QList<journal::Numbered>& records) const {
    // A journal that comes back after a crash (the sync is best effort) finds its files put
    // back, or kept, and decides the same again.
    journal::closeJournal(store_, records, journal::Sync::bestEffort);
}

// The caller must follow up with record(), success or failed; if an exception gets in between, the
// status stays pending. The time is taken once and kept, so that both records of a backup carry
// the same one.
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
    switch (found.outcome) {
        case RecoveryOutcome::none:
            if (found.emptyFolder) {
                // No records to pass: the change never wrote one, so just the folder itself is
                // left to remove.
                removeJournal({});
            }
            return;
        case RecoveryOutcome::refused:
            throw SwitcherFailure(found.refusal);
        case RecoveryOutcome::oldFormat: {
            // The old records hold no final state to compare with, so no file is put back. The
            // journal folder itself is the backup's input, and it is removed only after that
            // backup stands as a success.
            const Backup backup = backUp({{QStringLiteral("change-journal"), folder}});
            record(backup, BackupStatus::success);
            removeJournal({});
            notify(guard::texts::oldJournalKept.arg(backup.folder));
            return;
        }
        case RecoveryOutcome::keep:
            removeTemporariesBeside(store_, found);
            // Trees are settled while their records still exist: these alone say where the aside
            // and staging folders are, and removeJournal() takes them away.
            for (const journal::Numbered& item : found.entries) {
                if (item.entry.kind == Entry::Kind::tree) {
                    journal::keepTree(store_, item.entry);
                }
            }
            removeJournal(found.entries);
            notify(guard::texts::changeKept.arg(
                fs::join(store_.layout.backups(), found.head->backup)));
            return;
        case RecoveryOutcome::putBack:
            break;
    }

    removeTemporariesBeside(store_, found);
    // Counted before anything is put back, since afterwards each path would hold its previous
    // state. With one made folder, one file still untouched and one file changed, the result is 1,
    // and that is the number the notice gives.
    const int changed = int(std::count_if(
        found.entries.begin(), found.entries.end(), [&](const journal::Numbered& item) {
            return item.entry.kind != Entry::Kind::folder &&
                   !journal::holdsPreviousState(store_, item.entry);
        }));
    // Nothing to put back but folders the change made: no backup, nothing to say.
    const std::optional<Backup> backup =
        changed > 0 ? std::optional(backUp(inputsOf(store_, *found.head))) : std::nullopt;
    // Also runs when `changed` is 0, for the folders. On failure the journal is not removed, so
    // the next guarded run tries again, and the backup taken above is marked failed.
    if (!journal::putBackAll(store_, folder, found.entries)) {
        if (backup) {
            record(*backup, BackupStatus::failed);
        }
        throw SwitcherFailure(guard::texts::journalRefused.arg(folder));
    }
    // Removed before the success is recorded: if closing the journal throws, the backup stays
    // pending instead of claiming a finished recovery.
    removeJournal(found.entries);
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
    if (found.outcome == RecoveryOutcome::putBack || found.outcome == RecoveryOutcome::keep) {
        // The backup holds the files as they are now, the interrupted change's work included; the
        // state before that change is in the backup the head names, and that is the one the
        // returned text gives.
        record(backUp(inputsOf(store_, *found.head)), BackupStatus::success);
        for (const journal::Numbered& item : found.entries) {
            if (item.entry.kind == Entry::Kind::tree) {
                journal::keepTree(store_, item.entry);
            }
        }
        named = fs::join(store_.layout.backups(), found.head->backup);
    } else if (found.outcome != RecoveryOutcome::none || found.emptyFolder) {
        // The journal's own files go into the backup where they can; a journal that cannot be
        // walked (a link planted in it) is no work of the user's.
        std::optional<Backup> backup;
        // If this backup fails, the settings are saved instead, so the user still gets out of a
        // refused journal. Should the second one fail too, its exception leaves the function with
        // the journal still in place.
        try {
            backup = backUp({{QStringLiteral("change-journal"), folder}});
        } catch (const SwitcherFailure&) {
            backup = backUp(settingsInputsOf(store_.layout));
        }
        record(*backup, BackupStatus::success);
        // Without a readable head the change's own backup is unknown, so the text names the one
        // just taken.
        named = found.head ? fs::join(store_.layout.backups(), found.head->backup) : backup->folder;
    } else {
        // Reached when there was no journal folder at all; no backup is written then.
        return guard::texts::journalNone;
    }
    if (fs::lstatPath(folder)) {
        removeJournal(found.entries);
    }
    return guard::texts::journalSetAside.arg(named);
}

}  // namespace vantor
