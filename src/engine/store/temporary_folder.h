#pragma once

#include <QString>
#include <optional>

namespace vantor {

/// A new folder in the user's temporary folder, named by a prefix and an upper-case UUID,
/// removed with its content when the object goes, unless released. Removal failures are
/// ignored: the platform cleans its temporary folder in the end.
class TemporaryFolder {
public:
    /// Creates the folder (mode 0700); fails with the system's text.
    explicit TemporaryFolder(const QString& prefix);
    /// Takes over a folder that already exists, such as one that `release` handed out.
    static TemporaryFolder adopt(std::optional<QString> path);
    ~TemporaryFolder();
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;

    const QString& path() const { return path_; }
    /// Hands the folder to the caller, who removes it from now on.
    QString release();

private:
    TemporaryFolder() = default;
    QString path_;
    bool owned_ = false;
};

/// Removes a folder tree, ignoring any failure.
void removeQuietly(const QString& path);

}  // namespace vantor
