/*
 * Carries out file changes so that they can be reversed. Each changing method finds or makes the
 * path's record, adds the state it is about to produce, and has commitStep() write the pending
 * records before it touches the target. close() retires the journal and then discards what was set
 * aside; undo() walks the records backwards instead. Both set the flag that makes later calls to
 * either do nothing, and the destructor relies on it.
 */
#include "engine/guard/change_journal.h"

#include "base/file_system.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/guard/journal_states.h"
#include "engine/store/store_texts.h"

#include <sys/stat.h>
#include <QUuid>
#include <cerrno>
#include <cstdio>

namespace vantor {

using journal::Entry;
using journal::State;

// Nothing reaches the disk here: the head stays in memory until the first step. The store is held
// by reference and must outlive the journal.
ChangeJournal::ChangeJournal(const Store& store, QList<BackupInput> inputs, QString backup)
    : store_(store) {
    head_.backup = std::move(backup);
    // Recovery backs up the inputs again; it accepts only the places guarded operations write,
    // which are the only ones a journal changes.
    for (const BackupInput& input : inputs) {
        const QString relative = store_.layout.relative(input.path);
        if (HomeLayout::guardedFolder(relative) && HomeLayout::safeName(input.label)) {
            head_.inputs.append({input.label, relative});
        }
    }
}

// Does nothing after a successful close() or an earlier undo(). If close() threw, the change is
// still open and is put back here.
ChangeJournal::~ChangeJournal() {
    undo();
}

QString ChangeJournal::journalFolder() const {
    return store_.layout.changeJournal();
}

// A path has one record, so its previous state is the one before this change first touched it; a
// second write to the same file only adds an expected state. The returned reference points into
// the list, and another call may append and move the elements, so finish with it first.
ChangeJournal::Record& ChangeJournal::recordFor(const QString& path, Entry::Kind kind) {
    const QString relative = store_.layout.relative(path);
    for (Record& record : records_) {
        if (record.entry.path == relative) {
            return record;
        }
    }
    const bool allowed = kind == Entry::Kind::file     ? HomeLayout::guardedFile(relative)
                         : kind == Entry::Kind::folder ? HomeLayout::guardedFolder(relative)
                                                       : HomeLayout::skillFolder(relative);
    if (!allowed) {
        throw SwitcherFailure(store::texts::outsideSource);
    }
    Record record;
    record.number = records_.isEmpty() ? 0 : records_.last().number + 1;
    record.entry.kind = kind;
    record.entry.path = relative;
    // Folder records are made only for missing folders, so they keep the default state, the same
    // one that remove() expects afterwards.
    if (kind == Entry::Kind::file) {
        record.entry.before = journal::readPrevious(path, record.previous);
        record.copyPending = record.entry.before.kind == State::Kind::file;
    } else if (kind == Entry::Kind::tree) {
        const std::optional<State> now = journal::stateOf(store_, path, kind);
        if (!now) {
            throw SwitcherFailure(store::texts::walkHitLink);
        }
        record.entry.before = *now;
    }
    records_.append(record);
    return records_.last();
}

// The record must be an element of the list itself, since its index comes from its address.
// Repeating the last state adds nothing: writes of A, A, B leave A, B. The record is still queued
// for the next step.
void ChangeJournal::expectAfter(Record& record, const State& state) {
    if (record.entry.after.isEmpty() || record.entry.after.last() != state) {
        record.entry.after.append(state);
    }
    const int index = int(&record - records_.constData());
    if (!unwritten_.contains(index)) {
        unwritten_.append(index);
    }
}

// Climbs until it meets something that exists, a link included, or reaches the layout's root. If
// only a exists, a/b/c yields a/b and then a/b/c; undo() goes backwards and so handles the inner
// folder first.
void ChangeJournal::recordMissingFolders(const QString& folder) {
    QStringList missing;
    for (QString current = folder;
         store_.layout.relative(current).size() > 0 && !fs::lstatPath(current).has_value();
         current = current.section(u'/', 0, -2)) {
        missing.prepend(current);
    }
    for (const QString& path : std::as_const(missing)) {
        expectAfter(recordFor(path, Entry::Kind::folder), State{State::Kind::folder, {}, 0});
    }
}

// When this throws, the caller has not yet touched its target, and the queue is cleared only after
// all its records are written.
void ChangeJournal::commitStep() {
    const QString folder = journalFolder();
    SafeFiles::WriteBatch batch;
    if (!started_) {
        // Created here, so that a journal left by anyone else is never added to.
        fs::createDirectoryExclusive(folder);
        // Set as soon as the folder exists, so that undo() also clears up when writing the head
        // fails.
        started_ = true;
        fs::syncFolder(store_.layout.state());
        store_.files.write(journal::encodeHead(head_), fs::join(folder, journal::kHeadName),
                           &batch);
    }
    for (const int index : std::as_const(unwritten_)) {
        Record& record = records_[index];
        // The copy comes from the bytes read when the record was made and is written once; later
        // steps for the same path rewrite only the record.
        if (record.copyPending) {
            store_.files.write(
                record.previous,
                fs::join(folder, journal::numbered(record.number, journal::kBytesSuffix)), &batch);
            record.copyPending = false;
            record.previous.clear();
        }
        store_.files.write(
            journal::encodeEntry(record.entry),
            fs::join(folder, journal::numbered(record.number, journal::kRecordSuffix)), &batch);
    }
    unwritten_.clear();
    batch.sync();
}

// Folders are recorded before the file, so undoing in reverse deals with the file first. For a new
// d/f, d gets record 0 and f record 1. A kill before the final write leaves the path in its
// recorded previous state.
void ChangeJournal::write(const QByteArray& data, const QString& path) {
    store_.files.rejectLinks(path);
    recordMissingFolders(path.section(u'/', 0, -2));
    expectAfter(recordFor(path, Entry::Kind::file),
                State{State::Kind::file, sha256Hex(data), 0600});
    commitStep();
    store_.files.write(data, path);
}

void ChangeJournal::remove(const QString& path) {
    store_.files.rejectLinks(path);
    expectAfter(recordFor(path, Entry::Kind::file), State{});
    commitStep();
    fs::removeFileIfPresent(path);
}

// Needs an earlier write() or expectNewFolder() for this path, whose hash it carries over. After a
// write and a change to 0644, the record lists the same hash with 0600 and with 0644, so a stop
// between the two steps still leaves a listed state.
void ChangeJournal::setMode(const QString& path, mode_t mode) {
    Record& record = recordFor(path, Entry::Kind::file);
    if (record.entry.after.isEmpty() || record.entry.after.last().kind != State::Kind::file) {
        SwitcherFailure::throwSystem(path, ENOENT);
    }
    expectAfter(record, State{State::Kind::file, record.entry.after.last().sha256, mode});
    commitStep();
    if (::chmod(fs::encodePath(path).constData(), mode) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
}

void ChangeJournal::makeFolder(const QString& path) {
    store_.files.rejectLinks(path);
    recordMissingFolders(path);
    // When no folder is missing there is nothing to record, and no journal is started for it.
    if (!unwritten_.isEmpty()) {
        commitStep();
    }
    store_.files.makeDirectory(path);
}

// Only records; the caller moves the folder in after this returns. All its files go into one step,
// so the move never runs ahead of part of the records.
void ChangeJournal::expectNewFolder(const QString& path, const QMap<QString, QByteArray>& files) {
    store_.files.rejectLinks(path);
    recordMissingFolders(path);
    for (auto it = files.begin(); it != files.end(); ++it) {
        expectAfter(recordFor(fs::join(path, it.key()), Entry::Kind::file),
                    State{State::Kind::file, sha256Hex(it.value()), 0600});
    }
    commitStep();
}

void ChangeJournal::replaceFolder(const QString& path, const QMap<QString, QString>& manifest,
                                  const std::function<void(const QString& staging)>& fill) {
    const QString parent = path.section(u'/', 0, -2);
    const QString name = path.section(u'/', -1);
    const QString aside = fs::join(parent, kSkillAsidePrefix + name);
    // Only a folder this change moved aside may ever be moved back over the skill.
    if (fs::present(aside)) {
        SwitcherFailure::throwSystem(aside, EEXIST);
    }
    const QString staging =
        fs::join(parent, kSkillIncomingPrefix +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    store_.files.rejectLinks(path);
    recordMissingFolders(parent);
    Record& record = recordFor(path, Entry::Kind::tree);
    // Both names must be in the record before the step is committed, as it is what links the two
    // extra folders to this skill on disk.
    record.entry.aside = store_.layout.relative(aside);
    record.entry.staging = store_.layout.relative(staging);
    const bool replacing = record.entry.before.kind != State::Kind::absent;
    expectAfter(record, journal::treeState(manifest));
    commitStep();

    store_.files.makeDirectory(parent);
    fill(staging);
    // Between the two renames nothing is at the path, and the installed skill exists only under
    // its aside name. Neither rename replaces anything that has appeared at its target meanwhile.
    if (replacing) {
        fs::renameNoReplace(path, aside);
    }
    fs::renameNoReplace(staging, path);
}

// The change counts as open until the retired journal's new name is synced. If that sync fails and
// the journal can be renamed back, the error goes to the caller, who can still undo; if it cannot
// be renamed back, the change counts as closed.
void ChangeJournal::close() {
    if (finished_) {
        return;
    }
    if (!started_) {
        finished_ = true;
        return;
    }
    const QString folder = journalFolder();
    const QString done = journal::retireJournal(store_);
    try {
        fs::syncFolder(store_.layout.state());
    } catch (const SwitcherFailure&) {
        // Not known to be durable: undone while the journal can still be put back in place.
        if (::rename(fs::encodePath(done).constData(), fs::encodePath(folder).constData()) == 0) {
            throw;
        }
    }
    finished_ = true;
    // What the change moved aside goes only now; a kill meanwhile leaves it to the next
    // operation, which finishes a closed journal the same way.
    try {
        for (const Record& record : std::as_const(records_)) {
            if (record.entry.kind == Entry::Kind::tree) {
                journal::finishTree(store_, record.entry);
            }
        }
        fs::removeTree(done);
    } catch (const std::exception&) {
        // finished by the next guarded operation
    }
}

bool ChangeJournal::undo() noexcept {
    if (finished_) {
        return true;
    }
    // Set before any work, so the destructor does not try again after an incomplete undo.
    finished_ = true;
    if (!started_) {
        return true;
    }
    const QString folder = journalFolder();
    bool complete = true;
    // Latest first, because later records can lie inside folders that earlier ones created.
    for (qsizetype i = records_.size() - 1; i >= 0; --i) {
        const Record& record = records_.at(i);
        try {
            journal::putBack(store_, folder, record.number, record.entry);
            // The record goes before its bytes: a stop in between leaves a spare copy, not a
            // record whose copy is gone. If putting back throws, both stay.
            fs::removeFileIfPresent(
                fs::join(folder, journal::numbered(record.number, journal::kRecordSuffix)));
            fs::removeFileIfPresent(
                fs::join(folder, journal::numbered(record.number, journal::kBytesSuffix)));
        } catch (const std::exception&) {
            complete = false;  // the others are put back; this one waits for the next operation
        }
    }
    if (complete) {
        // Retired first, as close() does: a folder removed part-way could leave records
        // without their head.
        QString done;
        try {
            done = journal::retireJournal(store_);
        } catch (const std::exception&) {
            return false;
        }
        try {
            fs::removeTree(done);
        } catch (const std::exception&) {
            // an empty closed journal, removed by the next guarded operation
        }
    }
    return complete;
}

}  // namespace vantor
