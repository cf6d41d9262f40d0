/*
 * Judges and parses single lines of a session log. scanHead looks at a line's first bytes only and
 * tells its time and whether it is worth a full parse; when in doubt it says yes. parseLine then
 * runs simdjson over the whole line, reads time and type, and hands the payload through
 * readPayload to the parser for that type. The small as… helpers return false for a value of the
 * wrong shape, and that false travels up until parseLine returns nothing, which the caller counts
 * as a skipped line. Members the index does not use are ignored, whatever they hold.
 */
#include "engine/history/rollout_line.h"

#include <simdjson.h>
#include <cmath>

namespace vantor::history {

namespace {

// The bound itself is still accepted. It keeps the cast from unsigned to qint64 positive and
// leaves room to add up hundreds of such counts without overflow.
constexpr std::uint64_t kLargestCount = std::uint64_t(1) << 53;
// Far beyond any window's use; a larger figure is not one Codex wrote.
constexpr double kLargestPercent = 1e6;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the year's end, where it shifts no other month. 2024-03-01 becomes era 5, year 24 of the
    // era, day 0, and so 730485 + 8766 - 719468 = 19783.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years: year -1 belongs to
    // era -1 as its year 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    // Counts days from 1 March. 10 April is month 1, so (153 + 2) / 5 = 31 days of March plus 9
    // gives 40. The -3 wraps in unsigned arithmetic and still gives 0 for March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The calendar repeats every 400 years, which are 146097 days; 719468 is the distance from
    // 0000-03-01 to 1970-01-01.
    return era * 146097 + qint64(doe) - 719468;
}

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // The bounds are checked before any character is read, so callers may pass a position near the
    // end. Exactly `count` digits are required, without a sign; on failure `value` may hold a
    // partial number.
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A string value at `at` (just past its opening quote) that has no escapes; its end past the
// closing quote. Nothing for an escaped or unterminated string.
std::optional<std::string_view> plainString(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            // The result is a view into `text`, not a copy, and is valid only as long as those
            // bytes are.
            return text.substr(start, at - 1 - start);
        }
        // Undoing escapes would need a copy, so the quick scan gives up here and the full parse
        // decides.
        if (c == '\\') {
            return std::nullopt;
        }
        ++at;
    }
    return std::nullopt;
}

void skipSpace(std::string_view text, std::size_t& at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
        ++at;
    }
}

bool expect(std::string_view text, std::size_t& at, char c) {
    // White space is skipped even when the character then does not match, so `at` can move on a
    // false result too.
    skipSpace(text, at);
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

// Skips a scalar or a string value; false for a nested value or the end of the prefix.
bool skipScalar(std::string_view text, std::size_t& at) {
    skipSpace(text, at);
    if (at >= text.size()) {
        return false;
    }
    if (text[at] == '"') {
        ++at;
        while (at < text.size()) {
            if (text[at] == '\\') {
                // Jumps over the escaped character, so that \" does not end the string. This can
                // step past the end of the prefix, where the loop stops and the result is false.
                at += 2;
                continue;
            }
            if (text[at++] == '"') {
                return true;
            }
        }
        return false;
    }
    if (text[at] == '{' || text[at] == '[') {
        return false;
    }
    // Stops at the comma or brace without consuming it, since the caller looks for the comma next.
    // A number cut off by the end of the prefix gives false.
    while (at < text.size() && text[at] != ',' && text[at] != '}') {
        ++at;
    }
    return at < text.size();
}

// Whether a line of top-level type `type` whose payload starts with `payloadType` (and
// `role`, when given) is one the index reads. Empty views are unknown.
bool neededKind(std::string_view type, std::string_view payloadType, std::string_view role) {
    if (type == "session_meta" || type == "turn_context") {
        return true;
    }
    if (type == "event_msg") {
        // An unknown payload type counts as needed: a line parsed for nothing costs only time,
        // while a line wrongly dropped would lose usage or a title.
        return payloadType.empty() || payloadType == "token_count" ||
               payloadType == "item_completed" || payloadType == "user_message";
    }
    if (type == "response_item") {
        if (payloadType.empty()) {
            return true;
        }
        return payloadType == "message" && (role.empty() || role == "user");
    }
    // A line whose type could not be read is parsed in full; one with a known but unlisted type is
    // not.
    return type.empty();
}

// ---- the parse of a needed line ------------------------------------------------------------

using Element = simdjson::dom::element;
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;

bool asText(Element value, QString& out) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        return false;
    }
    // Copies the characters. The view points into the parser's own storage, which the next parse
    // overwrites.
    out = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return true;
}

// A string, or null meaning empty.
bool asOptionalText(Element value, QString& out) {
    if (value.is_null()) {
        out.clear();
        return true;
    }
    return asText(value, out);
}

bool asCount(Element value, qint64& out) {
    std::uint64_t n = 0;
    // Negative numbers and numbers written with a fraction fail here as well, since they are not
    // unsigned integers in simdjson.
    if (value.get_uint64().get(n) != simdjson::SUCCESS || n > kLargestCount) {
        return false;
    }
    out = qint64(n);
    return true;
}

bool asTime(Element value, qint64& out) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        return false;
    }
    const std::optional<qint64> instant = parseInstant(text);
    if (!instant) {
        return false;
    }
    out = *instant;
    return true;
}

// Codex's usage object: the counts this index keeps are required, the rest is ignored.
bool asFigures(Element value, TokenFigures& out) {
    Object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return false;
    }
    // Tracks presence separately from the values, because a count of 0 is valid and must not look
    // like a missing member. Cached and reasoning counts may be absent and then stay 0.
    bool input = false;
    bool output = false;
    bool total = false;
    for (const auto [key, member] : object) {
        qint64* target = nullptr;
        if (key == "input_tokens") {
            target = &out.input;
            input = true;
        } else if (key == "cached_input_tokens") {
            target = &out.cachedInput;
        } else if (key == "output_tokens") {
            target = &out.output;
            output = true;
        } else if (key == "reasoning_output_tokens") {
            target = &out.reasoning;
        } else if (key == "total_tokens") {
            target = &out.total;
            total = true;
        }
        if (target && !asCount(member, *target)) {
            return false;
        }
    }
    return input && output && total;
}

// One window: null, or used percent, length and reset time.
bool asWindow(Element value, std::optional<LimitWindow>& out) {
    out.reset();
    if (value.is_null()) {
        return true;
    }
    Object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return false;
    }
    LimitWindow window;
    bool used = false;
    for (const auto [key, member] : object) {
        if (key == "used_percent") {
            // get_double also takes a number written as an integer, so both 42 and 42.5 are
            // accepted.
            if (member.get_double().get(window.usedPercent) != simdjson::SUCCESS ||
                !std::isfinite(window.usedPercent) || window.usedPercent < 0 ||
                window.usedPercent > kLargestPercent) {
                return false;
            }
            used = true;
        } else if (key == "window_minutes") {
            // Null leaves the length at 0 and does not fail the line; the reset time below is
            // treated the same way.
            if (!member.is_null() && !asCount(member, window.windowMinutes)) {
                return false;
            }
        } else if (key == "resets_at") {
            if (!member.is_null() && !asCount(member, window.resetsAt)) {
                return false;
            }
        }
    }
    // A window without a used percentage says nothing about the limit, so the line is rejected.
    if (!used) {
        return false;
    }
    out = window;
    return true;
}

// The rate limits; `reading` is set only for the plan's own limit with a window.
bool asLimits(Element value, std::optional<LimitReading>& reading) {
    if (value.is_null()) {
        return true;
    }
    Object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return false;
    }
    LimitReading limits;
    QString limitId;
    for (const auto [key, member] : object) {
        bool ok = true;
        if (key == "limit_id") {
            ok = asOptionalText(member, limitId);
        } else if (key == "primary") {
            ok = asWindow(member, limits.primary);
        } else if (key == "secondary") {
            ok = asWindow(member, limits.secondary);
        }
        if (!ok) {
            return false;
        }
    }
    // The id is judged after the loop because it may stand behind the windows. A reading for
    // another limit returns true but leaves `reading` unset, so the line's token usage still
    // counts.
    if ((limitId.isEmpty() || limitId == QLatin1String("codex")) &&
        (limits.primary || limits.secondary)) {
        reading = limits;
    }
    return true;
}

// The joined "text" members of a content array's entries.
bool asContentText(Element value, QString& out) {
    Array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) {
        return false;
    }
    for (const Element element : array) {
        Object part;
        if (element.get_object().get(part) != simdjson::SUCCESS) {
            return false;
        }
        Element textValue;
        // Entries without a "text" member are passed over, while a "text" that is not a string
        // fails the line.
        if (part.at_key("text").get(textValue) != simdjson::SUCCESS) {
            continue;
        }
        QString text;
        if (!asText(textValue, text)) {
            return false;
        }
        // The line break goes only between texts: "a" and "b" give "a\nb". titleOf later takes
        // just the first line of this.
        if (!out.isEmpty()) {
            out += u'\n';
        }
        out += text;
    }
    return true;
}

bool parseSessionMeta(Object payload, RolloutLine& line) {
    bool id = false;
    for (const auto [key, member] : payload) {
        bool ok = true;
        if (key == "id") {
            // An empty id is as bad as none. The line then fails, and the file's conversation
            // stays without an id until another session_meta is read.
            ok = asText(member, line.id) && !line.id.isEmpty();
            id = ok;
        } else if (key == "timestamp") {
            ok = asTime(member, line.startedMs);
        } else if (key == "cwd") {
            ok = asOptionalText(member, line.folder);
        } else if (key == "originator") {
            ok = asOptionalText(member, line.originator);
        } else if (key == "model_provider") {
            ok = asOptionalText(member, line.provider);
        } else if (key == "source") {
            Object kind;
            if (member.get_object().get(kind) == simdjson::SUCCESS) {
                // A source of its own kind, such as {"subagent": …}: its key names it.
                for (const auto [name, inner] : kind) {
                    // Takes the first key and ignores the value. For a sub-agent this gives
                    // "subagent", the word Conversation::subagent() compares with.
                    line.source = QString::fromUtf8(name.data(), qsizetype(name.size()));
                    break;
                }
            } else {
                ok = asOptionalText(member, line.source);
            }
        }
        if (!ok) {
            return false;
        }
    }
    return id;
}

bool parseTurnContext(Object payload, RolloutLine& line) {
    // Neither member is required; apply passes over an empty model and takes the folder only while
    // it has none.
    for (const auto [key, member] : payload) {
        bool ok = true;
        if (key == "model") {
            ok = asOptionalText(member, line.model);
        } else if (key == "cwd") {
            ok = asOptionalText(member, line.folder);
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The usage so far and the last turn's; null or absent ones stay unset.
bool asUsage(Element value, RolloutLine& line) {
    if (value.is_null()) {
        return true;
    }
    Object object;
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        return false;
    }
    for (const auto [name, member] : object) {
        // With a null total only the last turn's figures are set, and apply then adds those to its
        // mark.
        if ((name == "total_token_usage" || name == "last_token_usage") && !member.is_null()) {
            TokenFigures figures;
            if (!asFigures(member, figures)) {
                return false;
            }
            (name == "total_token_usage" ? line.total : line.last) = figures;
        }
    }
    return true;
}

// A UserMessage item's text; any other item leaves `user` false.
bool asUserItem(Element value, bool& user, QString& text) {
    Object item;
    if (value.get_object().get(item) != simdjson::SUCCESS) {
        return false;
    }
    std::string_view itemType;
    if (item.at_key("type").get_string().get(itemType) != simdjson::SUCCESS) {
        return false;
    }
    user = itemType == "UserMessage";
    Element content;
    // A UserMessage without content still counts as typed by the user, with empty text; apply
    // finds no title in it and keeps waiting for one.
    if (!user || item.at_key("content").get(content) != simdjson::SUCCESS) {
        return true;
    }
    return asContentText(content, text);
}

// An event: the usage and rate limits (token_count), or what the user typed (an
// item_completed event whose item is a UserMessage, or the older user_message event). Any
// other event is of kind other.
bool parseEvent(Object payload, RolloutLine& line) {
    std::string_view payloadType;
    if (payload.at_key("type").get_string().get(payloadType) != simdjson::SUCCESS) {
        return false;
    }
    if (payloadType == "token_count") {
        // The members are visited in file order, and either one may be missing: an event can bring
        // usage, limits or both.
        for (const auto [key, member] : payload) {
            if (key == "info" && !asUsage(member, line)) {
                return false;
            }
            if (key == "rate_limits" && !asLimits(member, line.limits)) {
                return false;
            }
        }
        line.kind = LineKind::tokenCount;
        if (line.limits) {
            // The reading takes the line's own time, so parseLine must have set `timeMs` before it
            // reads the payload.
            line.limits->readAtMs = line.timeMs;
        }
        return true;
    }
    QString text;
    bool user = false;
    Element value;
    // An item_completed event without an item is not an error; `user` stays false and the kind is
    // left as it was.
    if (payloadType == "item_completed" && payload.at_key("item").get(value) == simdjson::SUCCESS) {
        if (!asUserItem(value, user, text)) {
            return false;
        }
    } else if (payloadType == "user_message" &&
               payload.at_key("message").get(value) == simdjson::SUCCESS) {
        if (!asOptionalText(value, text)) {
            return false;
        }
        user = true;
    }
    if (user) {
        line.kind = LineKind::userMessage;
        line.text = text;
    }
    return true;
}

// A message with the role "user"; any other response item is of kind other.
bool parseResponseItem(Object payload, RolloutLine& line) {
    std::string_view payloadType;
    std::string_view role;
    if (payload.at_key("type").get_string().get(payloadType) != simdjson::SUCCESS) {
        return false;
    }
    if (payloadType != "message") {
        return true;
    }
    if (payload.at_key("role").get_string().get(role) != simdjson::SUCCESS) {
        return false;
    }
    // Messages of other roles are valid lines without use for the index, so they return true and
    // are not counted as skipped.
    if (role != "user") {
        return true;
    }
    Element content;
    // A missing content is accepted and leaves the text as it is; content of the wrong shape fails
    // the line.
    if (payload.at_key("content").get(content) == simdjson::SUCCESS &&
        !asContentText(content, line.text)) {
        return false;
    }
    line.kind = LineKind::userItem;
    return true;
}

// The first two types fix the kind by themselves. For events and response items the kind depends
// on the payload, so their parsers set it.
bool readPayload(std::string_view type, Object payload, RolloutLine& line) {
    if (type == "session_meta") {
        line.kind = LineKind::sessionMeta;
        return parseSessionMeta(payload, line);
    }
    if (type == "turn_context") {
        line.kind = LineKind::turnContext;
        return parseTurnContext(payload, line);
    }
    if (type == "event_msg") {
        return parseEvent(payload, line);
    }
    if (type == "response_item") {
        return parseResponseItem(payload, line);
    }
    return true;
}

}  // namespace

std::optional<qint64> parseInstant(std::string_view text) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The order of the tests matters: the length is checked before text[4] and the later positions
    // are read. The shortest accepted form has 20 characters, 19 for date and time and one for the
    // zone "Z".
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' ||
        !digits(text, 5, 2, month) || text[7] != '-' || !digits(text, 8, 2, day) ||
        (text[10] != 'T' && text[10] != 't') || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first, since it indexes the table. Second 60 is let through for leap
    // seconds; the sum below turns 23:59:60 into midnight of the next day.
    if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1] || hour > 23 ||
        minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::size_t at = 19;
    int millis = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Only the first three digits count and the rest are cut off without rounding: ".1239"
            // gives 123.
            if (at - first < 3) {
                millis = millis * 10 + (text[at] - '0');
            }
            ++at;
        }
        if (at == first) {
            return std::nullopt;
        }
        // Fills up a short fraction: ".5" was read as 5 and becomes 500, ".05" becomes 50.
        for (std::size_t n = at - first; n < 3; ++n) {
            millis *= 10;
        }
    }
    qint64 offsetMinutes = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int zoneHours = 0;
        int zoneMinutes = 0;
        if (!digits(text, at + 1, 2, zoneHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, zoneMinutes) || zoneHours > 23 || zoneMinutes > 59) {
            return std::nullopt;
        }
        // The sign is read before `at` moves past the six characters of the zone. "+08:00" gives
        // 480 and "-03:30" gives -210.
        offsetMinutes = (zoneHours * 60 + zoneMinutes) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Anything behind the zone makes the text invalid.
    if (at != text.size()) {
        return std::nullopt;
    }
    const qint64 days = daysFromCivil(year, unsigned(month), unsigned(day));
    // The offset is subtracted because local time east of UTC runs ahead.
    // 1970-01-01T08:00:01.5+08:00 gives 28800 + 1 - 28800 = 1 second, and with the fraction 1500
    // ms.
    const qint64 seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    return seconds * 1000 + millis;
}

LineHead scanHead(std::string_view prefix) {
    LineHead head;
    std::size_t at = 0;
    if (!expect(prefix, at, '{')) {
        return head;
    }
    std::string_view type;
    // Walks the top-level members in file order. Whenever something cannot be read from the prefix
    // the loop ends, and the verdict below rests on the type found so far, or on none.
    for (;;) {
        if (!expect(prefix, at, '"')) {
            break;
        }
        const std::optional<std::string_view> key = plainString(prefix, at);
        if (!key || !expect(prefix, at, ':')) {
            break;
        }
        skipSpace(prefix, at);
        if (*key == "timestamp" || *key == "type") {
            if (!expect(prefix, at, '"')) {
                break;
            }
            const std::optional<std::string_view> value = plainString(prefix, at);
            if (!value) {
                break;
            }
            if (*key == "timestamp") {
                // A time that does not parse leaves `head.time` empty and does not stop the scan.
                head.time = parseInstant(*value);
            } else {
                type = *value;
            }
        } else if (*key == "payload") {
            // A payload that comes before the type cannot be judged, so the loop ends with an
            // empty type and the line goes to the full parse.
            if (type.empty() || !expect(prefix, at, '{')) {
                break;
            }
            // The payload's type comes first where Codex writes it, and a message's role soon after
            // (behind its id).
            std::string_view payloadType;
            std::string_view role;
            // Looks at three string members at most.
            // {"type":"message","id":"x","role":"assistant"} reaches the role on the third pass,
            // and the line is not needed. A member whose value is not a plain string ends the
            // search, and what was not found counts as unknown.
            for (int n = 0; n < 3; ++n) {
                std::size_t next = at;
                if (!expect(prefix, next, '"')) {
                    break;
                }
                const std::optional<std::string_view> name = plainString(prefix, next);
                if (!name || !expect(prefix, next, ':') || !expect(prefix, next, '"')) {
                    break;
                }
                const std::optional<std::string_view> value = plainString(prefix, next);
                if (!value) {
                    break;
                }
                if (*name == "type") {
                    payloadType = *value;
                } else if (*name == "role") {
                    role = *value;
                }
                // Moves on only after a whole member was read.
                at = next;
                if (!expect(prefix, at, ',')) {
                    break;
                }
            }
            head.needed = neededKind(type, payloadType, role);
            return head;
        } else if (!skipScalar(prefix, at)) {
            break;
        }
        if (!expect(prefix, at, ',')) {
            break;
        }
    }
    head.needed = neededKind(type, {}, {});
    return head;
}

std::size_t linePadding() {
    // simdjson reads in wide blocks that may run past the end of its input, so each buffer given
    // to parseLine needs this many readable bytes behind the line.
    return simdjson::SIMDJSON_PADDING;
}

std::optional<RolloutLine> parseLine(const char* data, std::size_t size) {
    // The parser keeps its buffers between lines; one per thread, since files are read on two.
    thread_local simdjson::dom::parser parser;
    Element document;
    // The false tells simdjson not to copy the input to a padded buffer of its own, which is why
    // the caller must provide the padding.
    if (parser.parse(reinterpret_cast<const std::uint8_t*>(data), size, false).get(document) !=
        simdjson::SUCCESS) {
        return std::nullopt;
    }
    Object top;
    if (document.get_object().get(top) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    RolloutLine line;
    std::string_view type;
    Element time;
    Element payload;
    // Time and type are required for every line, even one of an unknown type. The time is read
    // first because the payload's parser uses it for limit readings.
    if (top.at_key("timestamp").get(time) != simdjson::SUCCESS || !asTime(time, line.timeMs) ||
        top.at_key("type").get_string().get(type) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    const bool known = type == "session_meta" || type == "turn_context" || type == "event_msg" ||
                       type == "response_item";
    // A type the index does not know is not an error: the line returns with just its time, and its
    // payload is not looked at.
    if (!known) {
        return line;
    }
    Object members;
    // For the known types a payload that is missing or not an object makes the line unreadable.
    if (top.at_key("payload").get(payload) != simdjson::SUCCESS ||
        payload.get_object().get(members) != simdjson::SUCCESS ||
        !readPayload(type, members, line)) {
        return std::nullopt;
    }
    return line;
}

}  // namespace vantor::history
