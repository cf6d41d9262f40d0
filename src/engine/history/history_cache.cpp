/*
 * Turns a CachedIndex into one block of bytes and back. The block is the magic, a body (the Codex
 * folder, a record count, the records) and a digest of that body. encodeCache() sends the body
 * through Writer; decodeCache() checks magic and digest before a Reader walks it. write() and
 * read() must handle the same fields in the same order and widths, since nothing in the bytes
 * names a field. A failed check gives no index at all, not a partial one.
 */
#include "engine/history/history_cache.h"

#include "engine/history/change_digest.h"

#include <QStringList>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace vantor::history {

namespace {

// The format's name and version: a change of the records below takes a new version, and a
// cache of any other version is rebuilt.
constexpr char kMagic[] = "VANTOR-HISTORY-5";
// Leaves out the terminating zero, so the block starts with the 16 visible characters alone.
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kDigestSize = 8;

// Numbers in the machine's own byte order and texts as UTF-16 with their length (the cache
// never leaves the machine): written and read with plain copies, since a run that changed
// nothing reads every record and a run after one appended turn writes every record.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    template <typename T>
    void number(T value) {
        // The argument's type fixes the width in the block, so the matching Reader::number() call
        // has to name a type of the same size.
        static_assert(std::is_arithmetic_v<T>);
        raw(&value, sizeof value);
    }
    void text(const QString& value) {
        // The length counts UTF-16 units, not bytes: "abc" takes 4 + 3 * 2 = 10 bytes.
        number(quint32(value.size()));
        raw(value.constData(), std::size_t(value.size()) * sizeof(QChar));
    }
    void figures(const TokenFigures& f) {
        number(f.input);
        number(f.cachedInput);
        number(f.output);
        number(f.reasoning);
        number(f.total);
    }
    void window(const std::optional<LimitWindow>& w) {
        number(quint8(w.has_value()));
        if (w) {
            number(w->usedPercent);
            number(w->windowMinutes);
            number(w->resetsAt);
        }
    }

private:
    void raw(const void* data, std::size_t size) {
        out_.append(static_cast<const char*>(data), size);
    }
    std::string& out_;
};

// Walks bytes it does not own, so they must outlive it. Failure is sticky: a read that falls short
// leaves at_ where it was and clears ok_ for good, though a later, smaller read may still return a
// value. Results therefore count only once ok() has been checked.
class Reader {
public:
    Reader(const char* data, qsizetype size) : at_(data), end_(data + size) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == end_; }
    template <typename T>
    T number() {
        T value{};
        if (end_ - at_ < qsizetype(sizeof value)) {
            ok_ = false;
            return value;
        }
        // Fields are packed without padding, so at_ may not be aligned for T; a copy is valid
        // where reading through a cast pointer would not be.
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    bool flag() { return number<quint8>() != 0; }
    QString text() {
        const auto size = qsizetype(number<quint32>());
        const qsizetype bytes = size * qsizetype(sizeof(QChar));
        // A length that could not be read comes back as 0 and would pass for an empty text, hence
        // the test of ok_. The check precedes the allocation, so a length beyond the data
        // allocates nothing.
        if (!ok_ || end_ - at_ < bytes) {
            ok_ = false;
            return {};
        }
        QString value(size, Qt::Uninitialized);
        std::memcpy(value.data(), at_, std::size_t(bytes));
        at_ += bytes;
        return value;
    }
    // A text that most records share (a source, a provider, a model): nothing when its bytes
    // are those of `previous`, the previous record's value, so that it is not allocated again.
    std::optional<QString> textUnlessSame(const QString& previous) {
        constexpr auto lengthSize = qsizetype(sizeof(quint32));
        if (end_ - at_ >= lengthSize) {
            quint32 size = 0;
            std::memcpy(&size, at_, sizeof size);
            const qsizetype bytes = qsizetype(size) * qsizetype(sizeof(QChar));
            if (qsizetype(size) == previous.size() && end_ - at_ - lengthSize >= bytes &&
                std::memcmp(at_ + lengthSize, previous.constData(), std::size_t(bytes)) == 0) {
                at_ += lengthSize + bytes;
                return std::nullopt;
            }
        }
        // at_ still stands before the length here, so text() reads the whole field, and it also
        // records the failure when the bytes run out.
        return text();
    }
    void sharedText(QString& previous) {
        if (std::optional<QString> changed = textUnlessSame(previous)) {
            previous = std::move(*changed);
        }
    }
    TokenFigures figures() {
        TokenFigures f;
        f.input = number<qint64>();
        f.cachedInput = number<qint64>();
        f.output = number<qint64>();
        f.reasoning = number<qint64>();
        f.total = number<qint64>();
        return f;
    }
    std::optional<LimitWindow> window() {
        if (!flag()) {
            return std::nullopt;
        }
        LimitWindow w;
        w.usedPercent = number<double>();
        w.windowMinutes = number<qint64>();
        w.resetsAt = number<qint64>();
        return w;
    }
    qsizetype left() const { return end_ - at_; }

private:
    const char* at_;
    const char* end_;
    bool ok_ = true;
};

void write(Writer& out, const RolloutFile& f) {
    const Conversation& c = f.conversation;
    out.text(f.path);
    out.number(f.device);
    out.number(f.inode);
    out.number(f.size);
    out.number(f.modifiedNs);
    out.number(f.offset);
    out.number(f.tailDigest);
    out.number(quint8(f.unreadable));
    out.number(quint8(f.started));
    out.figures(f.mark);
    out.number(quint8(f.titleFromMessage));
    out.number(quint8(f.titleFromItem));
    out.number(f.skippedLines);
    out.text(c.id);
    out.number(quint8(c.archived));
    out.number(c.startedMs);
    out.number(c.activityMs);
    out.text(c.folder);
    out.text(c.source);
    out.text(c.originator);
    out.text(c.provider);
    out.number(quint32(c.models.size()));
    for (const QString& model : c.models) {
        out.text(model);
    }
    out.text(c.title);
    out.number(c.tokens);
    out.number(quint32(c.usage.size()));
    for (const UsageSlot& slot : c.usage) {
        out.number(slot.quarter);
        out.figures(slot.figures);
    }
    out.number(quint8(c.limits.has_value()));
    if (c.limits) {
        out.number(c.limits->readAtMs);
        out.window(c.limits->primary);
        out.window(c.limits->secondary);
    }
}

// The previous record's values of the texts that records share.
struct SharedTexts {
    QString folder;
    QString source;
    QString originator;
    QString provider;
    QStringList models;
};

// `shared` carries values from one record to the next, so one object serves the whole run of
// records. It saves allocations without changing the result, since each stored text is compared in
// full before the previous one is reused.
bool read(Reader& in, RolloutFile& f, SharedTexts& shared) {
    Conversation& c = f.conversation;
    f.path = in.text();
    f.device = in.number<quint64>();
    f.inode = in.number<quint64>();
    f.size = in.number<qint64>();
    f.modifiedNs = in.number<qint64>();
    f.offset = in.number<qint64>();
    f.tailDigest = in.number<quint64>();
    f.unreadable = in.flag();
    f.started = in.flag();
    f.mark = in.figures();
    f.titleFromMessage = in.flag();
    f.titleFromItem = in.flag();
    f.skippedLines = in.number<qint64>();
    c.id = in.text();
    c.archived = in.flag();
    c.startedMs = in.number<qint64>();
    c.activityMs = in.number<qint64>();
    in.sharedText(shared.folder);
    in.sharedText(shared.source);
    in.sharedText(shared.originator);
    in.sharedText(shared.provider);
    c.folder = shared.folder;
    c.source = shared.source;
    c.originator = shared.originator;
    c.provider = shared.provider;
    const auto models = qsizetype(in.number<quint32>());
    // Each model takes at least its 4-byte length, so a count above the bytes left cannot be
    // right. Refusing it here keeps the resize below within the size of the input.
    if (!in.ok() || models > in.left()) {
        return false;
    }
    // Shared with the previous record's list until a model differs.
    QStringList list = shared.models;
    if (list.size() != models) {
        list.resize(models);
    }
    for (qsizetype i = 0; i < models; ++i) {
        // as_const keeps the comparison from detaching the shared list; the assignment below does
        // that. After [a, b], a record with [a, c] allocates a text for c but not for a.
        if (std::optional<QString> changed = in.textUnlessSame(std::as_const(list)[i])) {
            list[i] = std::move(*changed);
        }
    }
    shared.models = list;
    c.models = std::move(list);
    c.title = in.text();
    c.tokens = in.number<qint64>();
    const auto slots = qsizetype(in.number<quint32>());
    // A slot reads 48 bytes, a quarter and five figures of 8 each, so this bound is loose, but it
    // still stops a resize far beyond the input.
    if (!in.ok() || slots > in.left()) {
        return false;
    }
    c.usage.resize(slots);
    for (UsageSlot& slot : c.usage) {
        slot.quarter = in.number<qint64>();
        slot.figures = in.figures();
    }
    c.limits.reset();
    if (in.flag()) {
        LimitReading reading;
        reading.readAtMs = in.number<qint64>();
        reading.primary = in.window();
        reading.secondary = in.window();
        c.limits = reading;
    }
    // Not stored in the record: it is set from the path read at the start.
    c.file = f.path;
    return in.ok();
}

}  // namespace

QByteArray encodeCache(const CachedIndex& index) {
    std::string bytes(kMagic, kMagicSize);
    // A starting capacity, not a limit: the string grows when the records need more.
    bytes.reserve(std::size_t(index.files.size()) * 1024);
    Writer out(bytes);
    out.text(index.codexFolder);
    out.number(quint32(index.files.size()));
    for (const RolloutFile& file : index.files) {
        write(out, file);
    }
    // The digest is computed before number() appends it, so it covers the body without itself. The
    // magic stays outside as well, being compared directly on reading.
    out.number(changeDigest(bytes.data() + kMagicSize, qsizetype(bytes.size()) - kMagicSize));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

std::optional<CachedIndex> decodeCache(QByteArrayView bytes) {
    // The size test comes first, so that memcmp stays inside the block and `body` cannot become
    // negative.
    if (bytes.size() < kMagicSize + kDigestSize ||
        std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        return std::nullopt;
    }
    // In a block of 100 bytes the body is 100 - 16 - 8 = 76 bytes long and the digest starts at
    // byte 92.
    const qsizetype body = bytes.size() - kMagicSize - kDigestSize;
    quint64 digest = 0;
    std::memcpy(&digest, bytes.data() + kMagicSize + body, sizeof digest);
    if (digest != changeDigest(bytes.data() + kMagicSize, body)) {
        return std::nullopt;
    }
    Reader in(bytes.data() + kMagicSize, body);
    CachedIndex index;
    index.codexFolder = in.text();
    const auto count = qsizetype(in.number<quint32>());
    // A record takes more than one byte, so a count above the body's size is refused before the
    // list is resized to it.
    if (!in.ok() || count > body) {
        return std::nullopt;
    }
    index.files.resize(count);
    SharedTexts shared;
    for (RolloutFile& file : index.files) {
        if (!read(in, file, shared)) {
            return std::nullopt;
        }
    }
    // Bytes left over mean that the count and the records disagree, so the index is refused even
    // though the digest matched.
    if (!in.ok() || !in.atEnd()) {
        return std::nullopt;
    }
    return index;
}

}  // namespace vantor::history
