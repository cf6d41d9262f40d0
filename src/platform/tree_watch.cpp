#include "platform/tree_watch.h"

#include "base/file_system.h"
#include "base/tree_walk.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>

namespace vantor::platform {
namespace {

// What is reported when it happens in a watched folder.
constexpr quint32 kChanges =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
// A folder of a tree. Folders below a root also get IN_DONT_FOLLOW.
constexpr quint32 kTreeMask = kChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// An ancestor in which a missing root is awaited.
constexpr quint32 kWaitMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// How often a root is looked for again when the awaited folder appears while the watch on
// its ancestor is being added; only a folder made and removed again and again exhausts it.
constexpr int kEstablishAttempts = 16;

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool isFolder(const QString& path) {
    const std::optional<struct stat> st = fs::statPath(path);
    return st && S_ISDIR(st->st_mode);
}

bool isAtOrBelow(const QString& path, const QString& folder) {
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

}  // namespace

TreeWatch::TreeWatch(const QStringList& roots, QObject* parent)
    : QObject(parent), inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!active()) {
        return;
    }
    for (const QString& root : roots) {
        if (!root.isEmpty()) {
            roots_.emplace_back().path = QDir::cleanPath(QDir::current().absoluteFilePath(root));
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(inotify_.get(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TreeWatch::readEvents);
    for (int root = 0; root < int(roots_.size()); ++root) {
        establish(root);
    }
}

TreeWatch::~TreeWatch() = default;

void TreeWatch::readEvents() {
    // Room for many events; any single one (at most NAME_MAX bytes of name) fits.
    alignas(inotify_event) char buffer[32 * 1024];
    bool report = false;
    bool overflow = false;
    for (;;) {
        const ssize_t filled = readSome(inotify_.get(), buffer, sizeof buffer);
        if (filled < 0 && errno != EAGAIN) {
            // The descriptor is broken: reading again at every wake-up would only spin.
            notifier_->setEnabled(false);
        }
        if (filled <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset < filled;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            report = handle(event->wd, event->mask, name) || report;
        }
    }
    if (overflow) {
        // Lost events may have made folders that nobody watches yet.
        rebuild();
        report = true;
    }
    if (report) {
        Q_EMIT changed();
    }
}

bool TreeWatch::handle(int wd, quint32 mask, const QString& name) {
    const auto found = watched_.constFind(wd);
    if (found == watched_.cend()) {
        return false;  // a watch removed here, whose last events were still queued
    }
    // A copy: the handling below changes the table.
    const Watched folder = *found;
    bool report = false;

    if (mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        if (mask & IN_IGNORED) {
            watched_.remove(wd);  // the kernel removed the watch already
        }
        for (int root = 0; root < int(roots_.size()); ++root) {
            if (roots_[root].treeWd == wd) {
                dropTree(root);
                establish(root);
                report = true;  // everything below the root is gone from there
            }
        }
        for (const int root : folder.waiting) {
            if (mask & IN_IGNORED) {
                roots_[root].waitWd = -1;
            } else {
                stopWaiting(root);
            }
            report = establish(root) || report;
        }
        return report || (folder.tree && (mask & IN_IGNORED));
    }

    if (folder.tree) {
        const QString path = fs::join(folder.path, name);
        if ((mask & IN_ISDIR) && (mask & (IN_CREATE | IN_MOVED_TO))) {
            // Made at once with whatever it already holds (mkdir -p and a first write): the
            // walk adds each watch before listing the folder, so nothing is missed.
            watchFolders(path, false);
        } else if ((mask & IN_ISDIR) && (mask & IN_MOVED_FROM)) {
            dropFolders(path);
        }
        report = (mask & kChanges) != 0;
    }
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        for (const int root : folder.waiting) {
            if (fs::lastComponent(roots_[root].awaited) == name) {
                stopWaiting(root);
                report = establish(root) || report;
            }
        }
    }
    return report;
}

bool TreeWatch::establish(int root) {
    for (int attempt = 1;; ++attempt) {
        switch (watchTree(root)) {
            case TreeStart::watched:
                return true;
            case TreeStart::failed:
                return false;
            case TreeStart::missing:
                break;
        }
        if (!await(root)) {
            return false;
        }
        // Appeared before the watch on its ancestor was in place: no event will tell.
        if (attempt == kEstablishAttempts || !isFolder(roots_[root].awaited)) {
            return false;
        }
        stopWaiting(root);
    }
}

TreeWatch::TreeStart TreeWatch::watchTree(int root) {
    Root& watchedRoot = roots_[root];
    // The root itself is taken as named, through a link.
    const int wd = addWatch(watchedRoot.path, kTreeMask);
    if (wd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? TreeStart::missing : TreeStart::failed;
    }
    Watched& folder = watched_[wd];
    if (folder.tree && folder.path != watchedRoot.path) {
        return TreeStart::failed;  // the same folder as another root's
    }
    folder.path = watchedRoot.path;
    folder.tree = true;
    watchedRoot.treeWd = wd;
    watchFolders(watchedRoot.path, true);
    return TreeStart::watched;
}

void TreeWatch::watchFolders(const QString& top, bool topWatched) {
    fs::walkTree(top, fs::TreeWalk{}, [&](const fs::TreeEntry& entry) {
        if (entry.kind != fs::TreeEntry::Kind::folder) {
            return fs::TreeStep::skip;  // links among them: never followed
        }
        if (entry.level == 0 && topWatched) {
            return fs::TreeStep::enter;
        }
        const int wd = addWatch(entry.path, kTreeMask | IN_DONT_FOLLOW);
        if (wd < 0) {
            return fs::TreeStep::skip;  // gone meanwhile, or the watch limit is reached
        }
        Watched& folder = watched_[wd];
        if (folder.tree && folder.path != entry.path) {
            return fs::TreeStep::skip;  // reached again by another way (a bind mount)
        }
        folder.path = entry.path;
        folder.tree = true;
        return fs::TreeStep::enter;
    });
}

bool TreeWatch::await(int root) {
    QString awaited = roots_[root].path;
    for (;;) {
        const QString ancestor = parentOf(awaited);
        if (ancestor == awaited) {
            return false;
        }
        const int wd = addWatch(ancestor, kWaitMask);
        if (wd >= 0) {
            Watched& folder = watched_[wd];
            if (folder.path.isEmpty()) {
                folder.path = ancestor;
            }
            folder.waiting.append(root);
            roots_[root].waitWd = wd;
            roots_[root].awaited = awaited;
            return true;
        }
        if (errno != ENOENT && errno != ENOTDIR) {
            return false;
        }
        awaited = ancestor;
    }
}

void TreeWatch::stopWaiting(int root) {
    Root& waiting = roots_[root];
    const auto found = watched_.find(waiting.waitWd);
    if (found != watched_.end()) {
        found->waiting.removeAll(root);
        if (found->waiting.isEmpty() && !found->tree) {
            removeWatch(waiting.waitWd);
        }
    }
    waiting.waitWd = -1;
    waiting.awaited.clear();
}

void TreeWatch::dropTree(int root) {
    dropFolders(roots_[root].path);
    roots_[root].treeWd = -1;
}

void TreeWatch::dropFolders(const QString& top) {
    QList<int> dropped;
    for (auto it = watched_.begin(); it != watched_.end(); ++it) {
        if (it->tree && isAtOrBelow(it->path, top)) {
            dropped.append(it.key());
        }
    }
    for (const int wd : dropped) {
        Watched& folder = watched_[wd];
        folder.tree = false;
        if (folder.waiting.isEmpty()) {
            removeWatch(wd);
        }
    }
}

int TreeWatch::addWatch(const QString& path, quint32 mask) {
    // IN_MASK_ADD: a folder watched for two reasons keeps the events of both.
    return ::inotify_add_watch(inotify_.get(), fs::encodePath(path).constData(),
                               mask | IN_MASK_ADD);
}

void TreeWatch::removeWatch(int wd) {
    ::inotify_rm_watch(inotify_.get(), wd);
    watched_.remove(wd);
}

void TreeWatch::rebuild() {
    for (auto it = watched_.cbegin(); it != watched_.cend(); ++it) {
        ::inotify_rm_watch(inotify_.get(), it.key());
    }
    watched_.clear();
    for (Root& root : roots_) {
        root.treeWd = -1;
        root.waitWd = -1;
        root.awaited.clear();
    }
    for (int root = 0; root < int(roots_.size()); ++root) {
        establish(root);
    }
}

}  // namespace vantor::platform
