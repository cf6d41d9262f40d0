#pragma once

#include <QDateTime>
#include <QString>

namespace vantor {

/// Moves items to the Trash as the freedesktop.org Trash specification lays it out, so that a
/// file manager can put them back. Items on the data home's file system go to the home Trash;
/// items elsewhere go to their own file system's top-folder Trash. Nothing is ever copied.
class FreedesktopTrash {
public:
    /// The data home is $XDG_DATA_HOME when it is an absolute path, else `home`/.local/share.
    explicit FreedesktopTrash(const QString& home);

    /// Moves the item at `path`; throws SwitcherFailure and leaves it in place on failure.
    void moveToTrash(const QString& path) const;

    /// Removes the info files that moves from `folder` to the home Trash left without their item
    /// (the process ended between writing the info and moving the item). Only while no other
    /// move from `folder` can be at work; a Trash on another file system is left alone.
    void removeInterruptedMoves(const QString& folder) const;

    /// The Trash folder that an item at `path` would go to, created when missing.
    QString trashFor(const QString& path) const;

    const QString& dataHome() const { return dataHome_; }

private:
    struct Location {
        QString trash;
        QString topFolder;  ///< empty for the home Trash
    };
    Location locate(const QString& path) const;
    QString homeTrash() const;
    QString topFolderTrash(const QString& topFolder) const;

    QString dataHome_;
};

}  // namespace vantor
