#pragma once

#include "base/descriptor.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace vantor::platform {

/// Watches folder trees with inotify, so that an append to a file deep inside is seen as soon
/// as it is written. Strictly read-only: it never creates, opens or changes anything it
/// watches. A root and the folders above it are taken as named, through links; below a root
/// no link is ever followed. Roots are separate trees: none lies below another.
class TreeWatch : public QObject {
    Q_OBJECT

public:
    /// Starts watching every folder at or below each root, including folders created later.
    /// A root that does not exist yet is awaited in its nearest existing ancestor and watched
    /// once it appears; one that is removed or moved away is awaited again.
    explicit TreeWatch(const QStringList& roots, QObject* parent = nullptr);
    ~TreeWatch() override;

    /// False when inotify could not be set up at all (then nothing is ever reported).
    bool active() const { return inotify_.get() >= 0; }

Q_SIGNALS:
    /// Something changed below a root: a file was created, written, closed after writing,
    /// moved in or out, or removed; a folder was created or moved in; a root appeared or went
    /// away. Emitted at most once per batch of events read from the inotify descriptor (the
    /// caller coalesces bursts with a timer).
    void changed();

private:
    /// One watched folder. The same folder may serve a tree and roots that wait in it.
    struct Watched {
        QString path;
        bool tree = false;   ///< a folder at or below a root
        QList<int> waiting;  ///< roots waiting for a name to appear in this folder
    };
    struct Root {
        QString path;
        int treeWd = -1;  ///< the root folder's watch while its tree is watched
        int waitWd = -1;  ///< the ancestor's watch while the root is awaited
        QString awaited;  ///< the path, one below that ancestor, whose creation is awaited
    };
    enum class TreeStart { watched, missing, failed };

    void readEvents();
    /// Handles one event; true when it is a change to report.
    bool handle(int wd, quint32 mask, const QString& name);
    /// Watches the root's tree, or else awaits it; true when the tree is watched.
    bool establish(int root);
    TreeStart watchTree(int root);
    /// Watches `folder` (already watched when `folderWatched`) and every folder below it.
    void watchFolders(const QString& folder, bool folderWatched);
    /// Awaits the root in its nearest existing ancestor; false when nothing can be watched.
    bool await(int root);
    void stopWaiting(int root);
    /// Forgets the root's tree and removes its watches.
    void dropTree(int root);
    /// Removes the watches of the tree folders at or below `folder`.
    void dropFolders(const QString& folder);
    /// Adds or widens a watch; the descriptor, or -1 with errno set.
    int addWatch(const QString& path, quint32 mask);
    void removeWatch(int wd);
    /// Starts every watch anew, after the kernel dropped events.
    void rebuild();

    Descriptor inotify_;
    std::unique_ptr<QSocketNotifier> notifier_;  // after inotify_: gone before it closes
    std::vector<Root> roots_;
    QHash<int, Watched> watched_;
};

}  // namespace vantor::platform
