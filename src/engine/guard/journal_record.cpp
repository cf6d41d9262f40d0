/*
 * Turns the journal's head and records into JSON and back. The encoders write what they are given,
 * while parseHead() and parseEntry() return nothing as soon as one value breaks a rule, so a
 * caller gets a complete head or record or none. States pass through stateObject() and
 * parseState(), and fits() ties each state's kind to the kind of its entry. Both parsers apply
 * mayName() before they return, so no path from disk reaches a caller unchecked. numbered() and
 * numberOf() are the matching pair for the names of record files.
 */
#include "engine/guard/journal_record.h"

#include "base/json_codec.h"
#include "base/text_codes.h"
#include "engine/store/home_layout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {

// The kinds as records write them.
template <>
struct TextCodes<journal::State::Kind> {
    // In the order of the enumerators of State::Kind; a kind added or moved there needs the same
    // change here. The texts are part of the format on disk.
    static constexpr QStringView texts[] = {u"absent", u"file", u"folder", u"tree"};
};
template <>
struct TextCodes<journal::Entry::Kind> {
    // No "absent" here, unlike the states above: an entry has a kind even when its path held
    // nothing, and a record whose own kind reads "absent" is refused.
    static constexpr QStringView texts[] = {u"file", u"folder", u"tree"};
};

}  // namespace vantor

namespace vantor::journal {
namespace {

using namespace Qt::Literals::StringLiterals;

// Capital hex digits are refused too, so a digest has one spelling and can be compared as text. An
// empty or missing digest fails on its length.
bool isHexDigest(const QString& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// Writes just the fields that the kind uses; parseState() demands the same ones. Mode 0644 is
// written as the text "644", in octal without a leading zero.
QJsonObject stateObject(const State& state) {
    QJsonObject object{{u"kind"_s, toText(state.kind)}};
    if (state.kind == State::Kind::file || state.kind == State::Kind::tree) {
        object.insert(u"sha256"_s, state.sha256);
    }
    if (state.kind == State::Kind::file) {
        object.insert(u"mode"_s, QString::number(state.mode, 8));
    }
    return object;
}

// A missing value is not a string either, so it ends as nothing here, like a number or an object
// would.
template <typename Kind>
std::optional<Kind> kindNamed(const QJsonValue& value) {
    return value.isString() ? fromText<Kind>(value.toString()) : std::nullopt;
}

std::optional<State> parseState(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto kind = kindNamed<State::Kind>(object.value(u"kind"));
    if (!kind) {
        return std::nullopt;
    }
    // For absent and folder the digest stays empty and the mode 0, whatever else the object holds,
    // so that such states compare equal by kind alone.
    State state{*kind, {}, 0};
    if (*kind == State::Kind::file || *kind == State::Kind::tree) {
        state.sha256 = object.value(u"sha256").toString();
        if (!isHexDigest(state.sha256)) {
            return std::nullopt;
        }
    }
    if (*kind == State::Kind::file) {
        const QString mode = object.value(u"mode").toString();
        bool octal = false;
        const uint bits = mode.toUInt(&octal, 8);
        // toUInt() alone would also take a sign or spaces around the number, hence the check of
        // every character. "644" and "0644" both give 0644; "00644" is too long, "+644" and "689"
        // are refused.
        if (!octal || mode.isEmpty() || mode.size() > 4 || bits > 07777 ||
            !std::all_of(mode.begin(), mode.end(),
                         [](QChar c) { return c >= u'0' && c <= u'7'; })) {
            return std::nullopt;
        }
        state.mode = mode_t(bits);
    }
    return state;
}

// Which states fit which entry: a file entry holds files or nothing, and so on.
bool fits(Entry::Kind entry, const State& state) {
    switch (entry) {
        case Entry::Kind::file:
            return state.kind == State::Kind::file || state.kind == State::Kind::absent;
        case Entry::Kind::folder:
            return state.kind == State::Kind::folder || state.kind == State::Kind::absent;
        case Entry::Kind::tree:
            return state.kind == State::Kind::tree || state.kind == State::Kind::absent;
    }
    // Reached only with a value outside the enum; such an entry fits no state.
    return false;
}

}  // namespace

bool mayName(const Entry& entry) {
    switch (entry.kind) {
        case Entry::Kind::file:
            return HomeLayout::guardedFile(entry.path);
        case Entry::Kind::folder:
            return HomeLayout::guardedFolder(entry.path);
        case Entry::Kind::tree:
            break;
    }
    // Just trees get this far: files and folders have returned, and the aside and staging paths of
    // those are not looked at.
    if (!HomeLayout::skillFolder(entry.path)) {
        return false;
    }
    // The root keeps its slash: "a/b/c" gives the root "a/b/" and the name "c". The aside folder
    // must then be exactly the root, the aside prefix and "c", while staging may end in any safe
    // name after its own prefix. Both thus stay direct siblings of the skill folder, and recovery
    // cannot be led elsewhere by a record.
    const QString root = entry.path.section(u'/', 0, -2) + u'/';
    const QString name = entry.path.section(u'/', -1);
    const QString incoming = entry.staging.mid(root.size());
    return entry.aside == root + kSkillAsidePrefix + name && entry.staging.startsWith(root) &&
           incoming.startsWith(kSkillIncomingPrefix) && !incoming.contains(u'/') &&
           HomeLayout::safeName(incoming.mid(kSkillIncomingPrefix.size()));
}

bool mayName(const BackupInput& input) {
    return HomeLayout::safeName(input.label) && HomeLayout::guardedFolder(input.path);
}

QByteArray encodeHead(const Head& head) {
    QJsonArray inputs;
    for (const BackupInput& input : head.inputs) {
        inputs.append(QJsonObject{{u"label"_s, input.label}, {u"path"_s, input.path}});
    }
    return json::encode(
        QJsonObject{{u"version"_s, kVersion}, {u"backup"_s, head.backup}, {u"inputs"_s, inputs}});
}

QByteArray encodeEntry(const Entry& entry) {
    QJsonArray after;
    for (const State& state : entry.after) {
        after.append(stateObject(state));
    }
    QJsonObject object{{u"kind"_s, toText(entry.kind)},
                       {u"path"_s, entry.path},
                       {u"before"_s, stateObject(entry.before)},
                       {u"after"_s, after}};
    // Written for trees alone, and parseEntry() reads them for trees alone, so an entry of another
    // kind comes back with both empty.
    if (entry.kind == Entry::Kind::tree) {
        object.insert(u"aside"_s, entry.aside);
        object.insert(u"staging"_s, entry.staging);
    }
    return json::encode(object);
}

std::optional<Head> parseHead(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject object = document.object();
    // The version has to be the number itself; the text "2" does not match. A document that is no
    // object gives an empty one above, so the lookups are harmless.
    if (!document.isObject() || object.value(u"version") != QJsonValue(kVersion) ||
        !object.value(u"backup").isString() || !object.value(u"inputs").isArray()) {
        return std::nullopt;
    }
    Head head;
    head.backup = object.value(u"backup").toString();
    // The backup is a folder name in backups/, never a path.
    if (!head.backup.startsWith(u"v2-") || head.backup.contains(u'/') ||
        head.backup.contains(QChar(0))) {
        return std::nullopt;
    }
    for (const QJsonValue& value : object.value(u"inputs").toArray()) {
        const QJsonObject named = value.toObject();
        // A label or path that is missing or no text becomes an empty string here; mayName() is
        // what judges it. One bad input refuses the whole head.
        const BackupInput input{named.value(u"label").toString(), named.value(u"path").toString()};
        if (!mayName(input)) {
            return std::nullopt;
        }
        head.inputs.append(input);
    }
    return head;
}

std::optional<Entry> parseEntry(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const auto kind = kindNamed<Entry::Kind>(object.value(u"kind"));
    const auto before = parseState(object.value(u"before"));
    if (!kind || !before || !fits(*kind, *before) || !object.value(u"path").isString() ||
        !object.value(u"after").isArray()) {
        return std::nullopt;
    }
    Entry entry;
    entry.kind = *kind;
    entry.path = object.value(u"path").toString();
    entry.before = *before;
    // An empty list is accepted: the record then knows the state before the change and none that
    // the change put there.
    for (const QJsonValue& value : object.value(u"after").toArray()) {
        const auto state = parseState(value);
        if (!state || !fits(*kind, *state)) {
            return std::nullopt;
        }
        entry.after.append(*state);
    }
    if (entry.kind == Entry::Kind::tree) {
        entry.aside = object.value(u"aside").toString();
        entry.staging = object.value(u"staging").toString();
    }
    // Has to come last, since the rule for a tree needs the path, the aside folder and the staging
    // folder together.
    if (!mayName(entry)) {
        return std::nullopt;
    }
    return entry;
}

// The name must have the exact length, so "12.json" is no record while "000012.json" gives 12. Six
// digits end at 999999, which fits an int without overflow, and two different names with one
// suffix cannot give the same number.
std::optional<int> numberOf(QStringView name, QStringView suffix) {
    if (name.size() != kNumberWidth + suffix.size() || !name.endsWith(suffix)) {
        return std::nullopt;
    }
    int number = 0;
    for (const QChar c : name.left(kNumberWidth)) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// Pads but does not cut: 12 becomes "000012", while a number above 999999 would get a seventh
// digit and numberOf() would no longer accept the name.
QString numbered(int number, QStringView suffix) {
    return QStringLiteral("%1").arg(number, kNumberWidth, 10, QLatin1Char('0')) + suffix;
}

}  // namespace vantor::journal
