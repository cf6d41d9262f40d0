#pragma once

#include "base/temporary_folder.h"
#include "engine/store/home_layout.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

namespace vantor {

/// The name of the skill that ships with the application.
inline const QString kShippedSkillName = QStringLiteral("tarn-llm-api");

/// Where a managed skill comes from: kind "local", "github" or "bundled".
struct SkillSource {
    QString kind;
    QString location;
    QString subpath;
    QString ref;

    bool operator==(const SkillSource&) const = default;

    QJsonObject toJson() const;
    static SkillSource fromJson(const QJsonObject& object, const QString& source);
    /// The skill that ships with the application.
    static SkillSource shipped();
};

/// The record of one skill that Vantor installed.
struct SkillReceipt {
    QString name;
    SkillSource source;
    QString revision;
    QMap<QString, QString> hashes;
    QDateTime updatedAt;

    QJsonObject toJson() const;
    /// Any missing member, wrong type or malformed text fails.
    static SkillReceipt fromJson(const QJsonObject& object, const QString& source);
    /// Reads and decodes a receipt file; fails with the read or decoding error's text.
    static SkillReceipt read(const QString& file);
};

/// One listed skill folder.
struct SkillItem {
    QString name;
    QString path;
    bool managed = false;
    QString source;

    const QString& id() const { return path; }
    bool operator==(const SkillItem&) const = default;
};

/// A skill source turned into a folder on this computer.
struct PreparedSource {
    QString folder;                    ///< the candidate skill folder
    std::optional<QString> temporary;  ///< the clone's temporary folder (GitHub only)
    QString revision;                  ///< recorded in the receipt
    /// Keeps the temporary folder marked as in use; it is removed when the last copy goes.
    std::shared_ptr<const TemporaryFolder> holder;
};

}  // namespace vantor
