#include "engine/guard/change_journal.h"

#include "engine/store/descriptor.h"
#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QRandomGenerator>
#include <cerrno>

namespace vantor {
namespace {

// A writer's temporary name, so that a kept file left by a killed change is known as stale.
QString keptName() {
    return QString::fromLatin1(kWriterTemporaryPrefix) +
           QString::number(QRandomGenerator::system()->generate64(), 16)
               .rightJustified(kWriterTemporaryDigits, u'0');
}

void syncFolderOf(const QString& path) {
    const Descriptor dir(::open(fs::encodePath(path.section(u'/', 0, -2)).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

}  // namespace

ChangeJournal::ChangeJournal(const SafeFiles& files, QString keepFolder)
    : files_(files), keepFolder_(std::move(keepFolder)) {}

ChangeJournal::~ChangeJournal() {
    discardKept();
}

void ChangeJournal::discardKept() noexcept {
    for (Entry& entry : entries_) {
        if (!entry.kept.isEmpty()) {
            ::unlink(fs::encodePath(entry.kept).constData());
            entry.kept.clear();
        }
    }
    if (keepFolderMade_) {
        ::rmdir(fs::encodePath(keepFolder_).constData());
        keepFolderMade_ = false;
    }
}

void ChangeJournal::dropKept() {
    for (Entry& entry : entries_) {
        if (entry.kept.isEmpty()) {
            continue;
        }
        if (::unlink(fs::encodePath(entry.kept).constData()) != 0 && errno != ENOENT) {
            SwitcherFailure::throwSystem(entry.kept, errno);
        }
        entry.kept.clear();
    }
    if (keepFolderMade_) {
        if (::rmdir(fs::encodePath(keepFolder_).constData()) != 0 && errno != ENOENT) {
            SwitcherFailure::throwSystem(keepFolder_, errno);
        }
        keepFolderMade_ = false;
    }
    // A later change keeps nothing: its undo writes the remembered bytes.
    keepFolder_.clear();
}

QString ChangeJournal::keep(const QString& path) {
    if (keepFolder_.isEmpty()) {
        return {};
    }
    // Without the folder or the link (another file system, say) the bytes read still serve.
    if (!keepFolderMade_) {
        if (::mkdir(fs::encodePath(keepFolder_).constData(), 0700) != 0) {
            return {};
        }
        keepFolderMade_ = true;
    }
    const QString kept = fs::join(keepFolder_, keptName());
    if (::link(fs::encodePath(path).constData(), fs::encodePath(kept).constData()) != 0) {
        return {};
    }
    return kept;
}

void ChangeJournal::remember(const QString& path) {
    for (const Entry& entry : entries_) {
        if (entry.path == path) {
            return;
        }
    }
    // Only a missing file is remembered as absent; any other failure to read it stops the
    // change before it writes, since it could not be put back.
    const auto st = fs::lstatPath(path);
    if (!st) {
        if (errno != ENOENT && errno != ENOTDIR) {
            SwitcherFailure::throwSystem(path, errno);
        }
        entries_.append({path, std::nullopt, 0, QString()});
        return;
    }
    QByteArray bytes = fs::readFile(path);
    entries_.append({path, std::move(bytes), mode_t(st->st_mode & 07777),
                     S_ISREG(st->st_mode) ? keep(path) : QString()});
}

void ChangeJournal::write(const QByteArray& data, const QString& path) {
    remember(path);
    files_.write(data, path);
}

void ChangeJournal::remove(const QString& path) {
    remember(path);
    fs::removeFileIfPresent(path);
}

void ChangeJournal::undo() const noexcept {
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it) {
        try {
            if (!it->bytes) {
                fs::removeFileIfPresent(it->path);
                continue;
            }
            if (!it->kept.isEmpty()) {
                files_.rejectLinks(it->path);
                if (::rename(fs::encodePath(it->kept).constData(),
                             fs::encodePath(it->path).constData()) == 0) {
                    syncFolderOf(it->path);
                    continue;
                }
            }
            // The writer gives 0600; a file that had another mode gets it back.
            files_.write(*it->bytes, it->path);
            if (it->mode != 0600 && ::chmod(fs::encodePath(it->path).constData(), it->mode) != 0) {
                SwitcherFailure::throwSystem(it->path, errno);
            }
        } catch (const std::exception&) {
            // keep putting back the others
        }
    }
}

}  // namespace vantor
