#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vantor::config {

/// One piece of a config.toml text: a top-level key-value or a table, with the comments and
/// blank lines in front of it. Pieces, the head before the first and the tail after the last
/// cover the text without gaps, in whole lines.
struct ConfigPiece {
    enum class Kind { keyValue, table };
    Kind kind = Kind::keyValue;
    /// The first segment of its key or header, as TOML reads it (quotes and escapes resolved).
    QString root;
    qsizetype begin = 0;
    qsizetype end = 0;

    bool operator==(const ConfigPiece&) const = default;
};

/// Where a text's pieces lie, with the lines before the first and after the last.
struct ConfigCut {
    QList<ConfigPiece> pieces;
    qsizetype headEnd = 0;
    qsizetype tailBegin = 0;

    bool operator==(const ConfigCut&) const = default;
};

/// A parsed config.toml: the values as TOML reads them and the text cut into pieces.
/// The parser's positions are lines and code points; only whole lines are cut here, so the
/// byte offsets follow from the line breaks.
class ConfigDocument {
public:
    /// Nothing when `text` is not valid TOML (or not valid UTF-8). A leading byte order mark
    /// stays in the head.
    static std::optional<ConfigDocument> parse(QByteArrayView text);

    ConfigDocument(ConfigDocument&&) noexcept;
    ConfigDocument& operator=(ConfigDocument&&) noexcept;
    ~ConfigDocument();

    const ConfigCut& cut() const;
    /// The cut as the lines alone show it, without parsing: right for texts whose values each
    /// fit on one line and whose first key segments have no escapes, and nothing where a line
    /// cannot be read that way. A guess, to be compared with a parsed document's cut().
    static std::optional<ConfigCut> guessCut(QByteArrayView text);

    QStringList rootKeys() const;
    /// Whether `root` has the same value here and in `other`: same types, same keys, same
    /// elements; floats compare by their bits, so nan equals itself.
    bool sameValue(const QString& root, const ConfigDocument& other) const;
    /// The number of entries of the table at `root` (0 when it is no table).
    qsizetype tableSize(const QString& root) const;

    /// The string at `path` (keys from the top), if there is one.
    std::optional<QString> string(const QStringList& path) const;
    /// Whether anything is defined at `path`.
    bool contains(const QStringList& path) const;

private:
    struct Data;
    explicit ConfigDocument(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

}  // namespace vantor::config
