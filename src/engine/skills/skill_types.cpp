/*
 * Converts skill sources and receipts to JSON and back. The keys written by each toJson are the
 * ones its fromJson requires, so both sides have to change together, and a renamed key makes
 * receipts already on disk fail to decode. SkillReceipt::read chains file reading, parsing and
 * decoding.
 */
#include "engine/skills/skill_types.h"

#include "base/file_system.h"
#include "base/json_codec.h"
#include "engine/skills/skill_texts.h"

namespace vantor {

QJsonObject SkillSource::toJson() const {
    return QJsonObject{{QStringLiteral("kind"), kind},
                       {QStringLiteral("location"), location},
                       {QStringLiteral("subpath"), subpath},
                       {QStringLiteral("ref"), ref}};
}

// `source` is a label for the JSON's origin, not a SkillSource; SkillReceipt::read passes the file
// path. All four members are required, even when empty as in shipped().
SkillSource SkillSource::fromJson(const QJsonObject& object, const QString& source) {
    return SkillSource{json::requireString(object, QStringLiteral("kind"), source),
                       json::requireString(object, QStringLiteral("location"), source),
                       json::requireString(object, QStringLiteral("subpath"), source),
                       json::requireString(object, QStringLiteral("ref"), source)};
}

SkillSource SkillSource::shipped() {
    // The empty subpath and ref count too: installSkill compares all four fields with the recorded
    // source.
    return SkillSource{QStringLiteral("bundled"), skills::texts::shippedSkillLocation, {}, {}};
}

QJsonObject SkillReceipt::toJson() const {
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("source"), source.toJson()},
                       {QStringLiteral("revision"), revision},
                       {QStringLiteral("hashes"), json::fromStringMap(hashes)},
                       {QStringLiteral("updatedAt"), json::toReferenceSeconds(updatedAt)}};
}

SkillReceipt SkillReceipt::fromJson(const QJsonObject& object, const QString& source) {
    // Initialised by position, so the order has to follow the fields of SkillReceipt.
    return SkillReceipt{
        json::requireString(object, QStringLiteral("name"), source),
        SkillSource::fromJson(json::requireObject(object, QStringLiteral("source"), source),
                              source),
        json::requireString(object, QStringLiteral("revision"), source),
        json::stringMap(json::requireObject(object, QStringLiteral("hashes"), source), source),
        json::fromReferenceSeconds(
            json::requireNumber(object, QStringLiteral("updatedAt"), source))};
}

SkillReceipt SkillReceipt::read(const QString& file) {
    return fromJson(json::parseObject(fs::readFile(file), file), file);
}

}  // namespace vantor
