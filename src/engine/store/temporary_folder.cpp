/*
 * Owns a folder under the system's temporary path and removes it with its contents on destruction.
 * The owned_ flag decides who cleans up: a move hands the duty to the new object, and release()
 * leaves it to the caller.
 */
#include "engine/store/temporary_folder.h"

#include "engine/store/file_system.h"

#include <QDir>
#include <QUuid>

namespace vantor {

// Swallows exceptions because the destructor calls it, and one escaping there would end the
// program.
void removeQuietly(const QString& path) {
    try {
        fs::removeTree(path);
    } catch (...) {
        // left for the platform's cleaning of temporary files
    }
}

TemporaryFolder::TemporaryFolder(const QString& prefix)
    : path_(fs::join(QDir::tempPath(),
                     prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())) {
    // If this throws, the destructor does not run, so a folder that already existed is not
    // removed.
    fs::createDirectoryExclusive(path_);
    owned_ = true;
}

TemporaryFolder TemporaryFolder::adopt(std::optional<QString> path) {
    TemporaryFolder folder;
    if (path) {
        folder.path_ = *path;
        folder.owned_ = true;
    }
    return folder;
}

TemporaryFolder::~TemporaryFolder() {
    if (owned_) {
        removeQuietly(path_);
    }
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::move(other.path_)), owned_(std::exchange(other.owned_, false)) {}

QString TemporaryFolder::release() {
    owned_ = false;
    return path_;
}

}  // namespace vantor
