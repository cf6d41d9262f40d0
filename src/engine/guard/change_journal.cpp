#include "engine/guard/change_journal.h"

#include "engine/store/engine_texts.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <exception>

namespace vantor {
namespace {

// An entry is "<number>.path" (the line "present <octal mode>" or "absent", then the path
// relative to the home folder) and, for a file that existed, "<number>.bytes" with its previous
// bytes. Numbers run up, so that recovery puts back the latest change first.
constexpr int kNumberWidth = 6;
const QString kPathSuffix = QStringLiteral(".path");
const QString kBytesSuffix = QStringLiteral(".bytes");
// A journal whose change is complete, renamed so that nothing of it is ever put back.
const QString kDoneSuffix = QStringLiteral(".done");

std::optional<int> entryNumber(const QString& name) {
    if (name.size() != kNumberWidth + kPathSuffix.size() || !name.endsWith(kPathSuffix)) {
        return std::nullopt;
    }
    for (int i = 0; i < kNumberWidth; ++i) {
        if (!name.at(i).isDigit()) {
            return std::nullopt;
        }
    }
    return name.left(kNumberWidth).toInt();
}

QString entryBase(const QString& folder, int number) {
    return fs::join(folder, QStringLiteral("%1").arg(number, kNumberWidth, 10, QLatin1Char('0')));
}

void syncFolder(const QString& folder) {
    const int fd = ::open(fs::encodePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts a file back from its saved copy with its former mode. Moving the copy into place takes
// no new space, so this works on a full disk; another file system gets a written copy.
void restoreFile(const Store& store, const QString& copy, const QString& path, mode_t mode) {
    store.files.rejectLinks(path);
    if (::chmod(fs::encodePath(copy).constData(), mode) != 0) {
        SwitcherFailure::throwSystem(copy, errno);
    }
    if (::rename(fs::encodePath(copy).constData(), fs::encodePath(path).constData()) == 0) {
        syncFolder(path.section(u'/', 0, -2));
        return;
    }
    if (errno != EXDEV) {
        SwitcherFailure::throwSystem(path, errno);
    }
    store.files.write(fs::readFile(copy), path);
    if (::chmod(fs::encodePath(path).constData(), mode) != 0) {
        SwitcherFailure::throwSystem(path, errno);
    }
    fs::removeFileIfPresent(copy);
}

void removeFile(const Store& store, const QString& path) {
    store.files.rejectLinks(path);
    fs::removeFileIfPresent(path);
}

// Puts back the file of one entry and removes the entry.
void putBack(const Store& store, const QString& base) {
    const QString record = base + kPathSuffix;
    const QByteArray entry = fs::readFile(record);
    const qsizetype newline = entry.indexOf('\n');
    const QList<QByteArray> head = entry.left(newline).split(' ');
    const QByteArray state = head.value(0);
    bool octal = state == "absent";
    const mode_t mode = head.size() == 2 ? head.at(1).toUInt(&octal, 8) & 07777 : 0;
    const QString relative = QString::fromUtf8(entry.mid(newline + 1));
    if (newline < 0 || !octal || (state != "present" && state != "absent") || relative.isEmpty()) {
        throw SwitcherFailure(texts::journalUnreadable + record);
    }
    if (relative.startsWith(u'/') || relative.split(u'/').contains(QStringLiteral(".."))) {
        throw SwitcherFailure(texts::outsideSource);
    }
    const QString path = fs::join(store.layout.home(), relative);
    const QString copy = base + kBytesSuffix;
    if (state == "absent") {
        removeFile(store, path);
    } else if (fs::present(copy)) {
        restoreFile(store, copy, path, mode);
    }
    // A present entry without its copy was put back already, by a run killed before this step.
    fs::removeFileIfPresent(record);
}

}  // namespace

ChangeJournal::ChangeJournal(const Store& store)
    : store_(store), unwinding_(std::uncaught_exceptions()) {}

ChangeJournal::~ChangeJournal() {
    if (std::uncaught_exceptions() > unwinding_) {
        undo();
    } else {
        forget();
    }
}

void ChangeJournal::remember(const QString& path) {
    for (const Entry& entry : entries_) {
        if (entry.path == path) {
            return;
        }
    }
    const QString home = store_.layout.home() + u'/';
    if (!path.startsWith(home)) {
        throw SwitcherFailure(texts::outsideSource);
    }
    // Only a missing file is remembered as absent; any other failure to read it stops the
    // change before it writes, since it could not be put back.
    std::optional<QByteArray> bytes;
    mode_t mode = 0600;
    if (const auto st = fs::lstatPath(path)) {
        bytes = fs::readFile(path);
        mode = st->st_mode & 07777;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        SwitcherFailure::throwSystem(path, errno);
    }
    const QString folder = store_.layout.changeJournal();
    const bool first = !fs::isDirectory(folder);
    int number = 0;
    if (!first) {
        for (const QString& name : fs::listNames(folder)) {
            if (const std::optional<int> taken = entryNumber(name)) {
                number = std::max(number, *taken + 1);
            }
        }
    }
    // The entry is on disk before the file it describes changes: the copy first, so that a
    // record never names a copy that is not whole.
    const QString base = entryBase(folder, number);
    SafeFiles::WriteBatch batch;
    if (bytes) {
        store_.files.write(*bytes, base + kBytesSuffix, &batch);
    }
    const QByteArray head =
        bytes ? QByteArray("present " + QByteArray::number(mode, 8)) : QByteArray("absent");
    store_.files.write(head + '\n' + path.mid(home.size()).toUtf8(), base + kPathSuffix, &batch);
    if (first) {
        batch.sync();
    }
    entries_.append({path, bytes.has_value(), mode, base});
}

void ChangeJournal::write(const QByteArray& data, const QString& path) {
    remember(path);
    store_.files.write(data, path);
}

void ChangeJournal::remove(const QString& path) {
    remember(path);
    fs::removeFileIfPresent(path);
}

void ChangeJournal::undo() noexcept {
    for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
        const Entry& entry = entries_.at(i);
        try {
            if (entry.existed) {
                restoreFile(store_, entry.base + kBytesSuffix, entry.path, entry.mode);
            } else {
                removeFile(store_, entry.path);
            }
            fs::removeFileIfPresent(entry.base + kPathSuffix);
        } catch (const std::exception&) {
            // keep putting back the others; this entry stays for the next operation
        }
    }
    entries_.clear();
    ::rmdir(fs::encodePath(store_.layout.changeJournal()).constData());
}

void ChangeJournal::forget() noexcept {
    if (entries_.isEmpty()) {
        return;
    }
    entries_.clear();
    // One rename ends the journal as a whole: a kill while its entries were removed one by one
    // would leave some of them to put back half of a complete change.
    const QString folder = store_.layout.changeJournal();
    const QString done = folder + kDoneSuffix;
    try {
        if (fs::lstatPath(done)) {
            fs::removeTree(done);
        }
        if (::rename(fs::encodePath(folder).constData(), fs::encodePath(done).constData()) != 0) {
            return;
        }
        syncFolder(store_.layout.state());
        fs::removeTree(done);
    } catch (const std::exception&) {
        // a finished journal left behind is removed by the next guarded operation
    }
}

bool ChangeJournal::pending(const Store& store) {
    return fs::lstatPath(store.layout.changeJournal()).has_value();
}

void ChangeJournal::recover(const Store& store) {
    const QString folder = store.layout.changeJournal();
    if (fs::present(folder + kDoneSuffix)) {
        store.files.rejectLinks(folder + kDoneSuffix);
        fs::removeTree(folder + kDoneSuffix);
    }
    if (!fs::present(folder)) {
        return;
    }
    store.files.rejectLinks(folder);
    QList<int> numbers;
    for (const QString& name : fs::listNames(folder)) {
        if (const std::optional<int> number = entryNumber(name)) {
            numbers.append(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    for (const int number : std::as_const(numbers)) {
        putBack(store, entryBase(folder, number));
    }
    // What is left never took effect: copies without a record, a killed writer's files.
    fs::removeTree(folder);
    syncFolder(store.layout.state());
}

}  // namespace vantor
