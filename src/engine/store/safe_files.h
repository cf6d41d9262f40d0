#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vantor {

/// The writer's temporary files are named this prefix and kWriterTemporaryDigits lower-case
/// hexadecimal digits, in the target's folder.
inline constexpr char kWriterTemporaryPrefix[] = ".vantor-tmp-";
inline constexpr qsizetype kWriterTemporaryDigits = 16;

/// Whether `name` (a file name, not a path) is one of the writer's temporary files. Every write
/// of a guarded operation runs under the lock, so such a file found under the lock is stale.
bool isWriterTemporary(QStringView name);

/// The one way the engine touches files below the home folder: the link check, the writer,
/// folder walks and content hashes.
class SafeFiles {
public:
    /// `home` is the resolved home folder; links below it are refused.
    explicit SafeFiles(QString home);

    /// Refuses a path below the home folder that is, or runs through, a symbolic link.
    void rejectLinks(const QString& path) const;
    /// Creates a folder and its missing parents, each with mode 0700.
    void makeDirectory(const QString& path) const;
    /// Folders whose new entries still need a sync; for many writes into few folders.
    struct WriteBatch {
        QSet<QString> folders;
        /// Syncs every folder written to since the last sync.
        void sync();
    };

    /// The one file writer: link check, parents created, atomic and durable replacement, mode 0600.
    void write(const QByteArray& data, const QString& path) const;
    /// The writer within a batch: the file is synced now, its folder by `batch->sync()`.
    void write(const QByteArray& data, const QString& path, WriteBatch* batch) const;
    /// Whether `name` is one of the writer's temporary files (see isWriterTemporary).
    static bool isTemporaryName(const QString& name);

    /// Regular files at or below `root`, sorted by path; refuses links inside.
    QStringList files(const QString& root) const;
    /// A regular file found by walk().
    struct WalkedFile {
        QString path;      ///< as files() names it
        QString relative;  ///< below the walked root
    };
    /// files() with each path relative to `root`; a regular file as root is its own name.
    QList<WalkedFile> walk(const QString& root) const;
    /// `file`'s path relative to `root`, with links resolved.
    QString relative(const QString& file, const QString& root) const;
    /// The content manifest of `root`: relative path to SHA-256.
    QMap<QString, QString> hashes(const QString& root) const;

private:
    QString home_;
};

}  // namespace vantor
