/*
 * Opens a file, checks it through its descriptor and maps it whole; the destructor undoes the
 * mapping, and a failure leaves the object empty.
 */
#include "base/mapped_file.h"

#include "base/descriptor.h"
#include "base/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace vantor::fs {

MappedFile::MappedFile(const QString& path, qint64 limit) {
    // O_NONBLOCK keeps the open from waiting on a pipe, which S_ISREG then refuses.
    const Descriptor fd(
        ::open(encodePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        qint64(st.st_size) > limit) {
        return;
    }
    size_ = qint64(st.st_size);
    // mmap refuses a length of zero, so an empty file is ok with null data and no mapping to undo.
    if (size_ == 0) {
        ok_ = true;
        return;
    }
    void* mapping = ::mmap(nullptr, size_t(size_), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (mapping == MAP_FAILED) {
        size_ = 0;
        return;
    }
    data_ = static_cast<const char*>(mapping);
    mapped_ = true;
    ok_ = true;
}

MappedFile::~MappedFile() {
    if (mapped_) {
        ::munmap(const_cast<char*>(data_), size_t(size_));
    }
}

}  // namespace vantor::fs
