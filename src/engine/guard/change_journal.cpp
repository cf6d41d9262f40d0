#include "engine/guard/change_journal.h"

#include "engine/store/file_system.h"
#include "engine/store/switcher_failure.h"

#include <cerrno>

namespace vantor {

void ChangeJournal::remember(const QString& path) {
    for (const Entry& entry : entries_) {
        if (entry.path == path) {
            return;
        }
    }
    // Only a missing file is remembered as absent; any other failure to read it stops the
    // change before it writes, since it could not be put back.
    if (!fs::lstatPath(path)) {
        if (errno != ENOENT && errno != ENOTDIR) {
            SwitcherFailure::throwSystem(path, errno);
        }
        entries_.append({path, std::nullopt});
        return;
    }
    entries_.append({path, fs::readFile(path)});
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
            if (it->bytes) {
                files_.write(*it->bytes, it->path);
            } else {
                fs::removeFileIfPresent(it->path);
            }
        } catch (const std::exception&) {
            // keep putting back the others
        }
    }
}

}  // namespace vantor
