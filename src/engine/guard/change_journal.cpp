/*
 * Turns each change of a file or folder into a write-ahead step. A public call finds or makes one
 * in-memory record per path through recordFor, queues the expected new state with expectAfter,
 * flushes the queued records with commitStep, and only then touches the target. The records stay
 * in memory for the whole change, because close and undo hand the full numbered list to the
 * journal functions. started_ tells whether this object made the on-disk folder, and finished_
 * makes close and undo end the change only once.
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

ChangeJournal::ChangeJournal(const Store& store, QList<BackupInput> inputs, QString backup)
    : store_(store) {
    head_.backup = std::move(backup);
    // Recovery backs up the inputs again; it accepts only the places guarded operations write,
    // which are the only ones a journal changes.
    for (const BackupInput& input : inputs) {
        const BackupInput named{input.label, store_.layout.relative(input.path)};
        if (journal::mayName(named)) {
            head_.inputs.append(named);
        }
    }
}

// Does nothing after close() or an earlier undo(). Since undo() is noexcept, this may run while an
// exception unwinds.
ChangeJournal::~ChangeJournal() {
    undo();
}

QString ChangeJournal::journalFolder() const {
    return store_.layout.changeJournal();
}

// The returned reference points into records_, so a later call that appends may invalidate it;
// callers record missing parent folders first. A path's earlier state is read only when its record
// is made: writing A and then B to one file gives a single record with the original as before and
// A, B as after.
ChangeJournal::Record& ChangeJournal::recordFor(const QString& path, Entry::Kind kind,
                                                const QString& aside, const QString& staging) {
    const QString relative = store_.layout.relative(path);
    for (Record& record : records_) {
        if (record.numbered.entry.path == relative) {
            return record;
        }
    }
    Entry named{kind,
                relative,
                {},
                {},
                kind == Entry::Kind::tree ? store_.layout.relative(aside) : QString(),
                kind == Entry::Kind::tree ? store_.layout.relative(staging) : QString()};
    if (!journal::mayName(named)) {
        throw SwitcherFailure(store::texts::outsideSource);
    }
    Record record;
    record.numbered.number = records_.isEmpty() ? 0 : records_.last().numbered.number + 1;
    record.numbered.entry = std::move(named);
    if (kind == Entry::Kind::file) {
        record.numbered.entry.before = journal::readPrevious(path, record.previous);
        // Only a file that existed has bytes to copy. A folder entry keeps the default before
        // state, as folders are recorded only when missing.
        record.copyPending = record.numbered.entry.before.kind == State::Kind::file;
    } else if (kind == Entry::Kind::tree) {
        const std::optional<State> now = journal::stateOf(store_, path, kind);
        if (!now) {
            throw SwitcherFailure(store::texts::walkHitLink);
        }
        record.numbered.entry.before = *now;
    }
    records_.append(record);
    return records_.last();
}

// `record` must be an element of records_, because its index comes from pointer subtraction. A
// state equal to the last one is not added twice, but the record is still queued for writing.
void ChangeJournal::expectAfter(Record& record, const State& state) {
    QList<State>& after = record.numbered.entry.after;
    if (after.isEmpty() || after.last() != state) {
        after.append(state);
    }
    const int index = int(&record - records_.constData());
    if (!unwritten_.contains(index)) {
        unwritten_.append(index);
    }
}

// Climbs until something exists, a link included, or the relative path is empty. For a/b/c with
// only a present, it records a/b and then a/b/c.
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

void ChangeJournal::commitStep() {
    const QString folder = journalFolder();
    SafeFiles::WriteBatch batch;
    if (!started_) {
        // Created here, so that a journal left by anyone else is never added to.
        fs::createDirectoryExclusive(folder);
        // Set only once the folder was made here. If making it throws, undo() leaves the existing
        // journal alone; if a later write throws, undo() still deals with the new one.
        started_ = true;
        fs::syncFolder(store_.layout.state());
        store_.files.write(journal::encodeHead(head_), fs::join(folder, journal::kHeadName),
                           &batch);
    }
    for (const int index : std::as_const(unwritten_)) {
        Record& record = records_[index];
        const int number = record.numbered.number;
        if (record.copyPending) {
            store_.files.write(record.previous,
                               fs::join(folder, journal::numbered(number, journal::kBytesSuffix)),
                               &batch);
            // The copy is written once. Later steps rewrite the record under the same number but
            // never its saved bytes.
            record.copyPending = false;
            record.previous.clear();
        }
        store_.files.write(journal::encodeEntry(record.numbered.entry),
                           fs::join(folder, journal::numbered(number, journal::kRecordSuffix)),
                           &batch);
    }
    unwritten_.clear();
    batch.sync();
}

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

void ChangeJournal::setMode(const QString& path, mode_t mode) {
    // Needs an earlier write() or expected file in this change, otherwise ENOENT. The new state
    // repeats the last hash with the new mode, so after may hold (hash, 0600) and (hash, 0644),
    // and a stop on either side of chmod matches one of them.
    Record& record = recordFor(path, Entry::Kind::file);
    const QList<State>& after = record.numbered.entry.after;
    if (after.isEmpty() || after.last().kind != State::Kind::file) {
        SwitcherFailure::throwSystem(path, ENOENT);
    }
    expectAfter(record, State{State::Kind::file, after.last().sha256, mode});
    commitStep();
    if (::chmod(fs::encodePath(path).constData(), mode) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
}

void ChangeJournal::makeFolder(const QString& path) {
    store_.files.rejectLinks(path);
    recordMissingFolders(path);
    // When the folder and its parents already exist, nothing is queued and no journal is started
    // for them.
    if (!unwritten_.isEmpty()) {
        commitStep();
    }
    store_.files.makeDirectory(path);
}

void ChangeJournal::expectNewFolder(const QString& path, const QMap<QString, QByteArray>& files) {
    store_.files.rejectLinks(path);
    recordMissingFolders(path);
    for (auto it = files.begin(); it != files.end(); ++it) {
        expectAfter(recordFor(fs::join(path, it.key()), Entry::Kind::file),
                    State{State::Kind::file, sha256Hex(it.value()), 0600});
    }
    commitStep();
}

// The record names both the aside and the staging folder before either exists, so a stop at any
// point between the two renames leaves names that can be looked up. For a skill "x", the old
// folder moves to the aside name, then staging moves to "x"; with no old folder, only the second
// rename runs.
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
    Record& record = recordFor(path, Entry::Kind::tree, aside, staging);
    const bool replacing = record.numbered.entry.before.kind != State::Kind::absent;
    expectAfter(record, journal::treeState(manifest));
    commitStep();

    store_.files.makeDirectory(parent);
    fill(staging);
    if (replacing) {
        fs::renameNoReplace(path, aside);
    }
    fs::renameNoReplace(staging, path);
}

QList<journal::Numbered> ChangeJournal::written() const {
    QList<journal::Numbered> numbered;
    for (const Record& record : records_) {
        numbered.append(record.numbered);
    }
    return numbered;
}

void ChangeJournal::close() {
    if (finished_) {
        return;
    }
    if (started_) {
        journal::closeJournal(store_, written(), journal::Sync::required);
    }
    // Reached only if closeJournal did not throw. After a failure finished_ stays false, so the
    // caller's undo() still has work to do.
    finished_ = true;
}

bool ChangeJournal::undo() noexcept {
    if (finished_) {
        return true;
    }
    // Set before the work starts, so the destructor does not repeat an undo that failed.
    finished_ = true;
    if (!started_) {
        return true;
    }
    const QList<journal::Numbered> records = written();
    // Whatever could not be put back waits, with the journal, for the next operation.
    if (!journal::putBackAll(store_, journalFolder(), records)) {
        return false;
    }
    // The files are already back here; false now means that the journal itself could not be
    // closed.
    try {
        journal::closeJournal(store_, records, journal::Sync::bestEffort);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace vantor
