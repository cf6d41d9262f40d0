#include "engine/history/history_cache.h"

#include "engine/history/change_digest.h"

#include <cstring>
#include <type_traits>

namespace vantor::history {

namespace {

// The format's name and version: a change of the records below takes a new version, and a
// cache of any other version is rebuilt.
constexpr char kMagic[] = "VANTOR-HISTORY-4";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kDigestSize = 8;

// Numbers in the machine's own byte order (the cache never leaves it), texts as UTF-8 with
// their length: written and read with plain copies, since a run that changed nothing reads
// every record.
class Writer {
public:
    explicit Writer(QByteArray& out) : out_(out) {}
    template <typename T>
    void number(T value) {
        static_assert(std::is_arithmetic_v<T>);
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void text(const QString& value) {
        const QByteArray utf8 = value.toUtf8();
        number(quint32(utf8.size()));
        out_.append(utf8);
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
    QByteArray& out_;
};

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
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    bool flag() { return number<quint8>() != 0; }
    QString text() {
        const auto size = qsizetype(number<quint32>());
        if (!ok_ || end_ - at_ < size) {
            ok_ = false;
            return {};
        }
        const QString value = QString::fromUtf8(at_, size);
        at_ += size;
        return value;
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

bool read(Reader& in, RolloutFile& f) {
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
    c.folder = in.text();
    c.source = in.text();
    c.originator = in.text();
    c.provider = in.text();
    const auto models = qsizetype(in.number<quint32>());
    if (!in.ok() || models > in.left()) {
        return false;
    }
    c.models.reserve(models);
    for (qsizetype i = 0; i < models; ++i) {
        c.models.append(in.text());
    }
    c.title = in.text();
    c.tokens = in.number<qint64>();
    const auto slots = qsizetype(in.number<quint32>());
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
    c.file = f.path;
    return in.ok();
}

}  // namespace

QByteArray encodeCache(const CachedIndex& index) {
    QByteArray bytes(kMagic, kMagicSize);
    bytes.reserve(qsizetype(index.files.size()) * 512);
    Writer out(bytes);
    out.text(index.codexFolder);
    out.number(quint32(index.files.size()));
    for (const RolloutFile& file : index.files) {
        write(out, file);
    }
    out.number(changeDigest(bytes.constData() + kMagicSize, bytes.size() - kMagicSize));
    return bytes;
}

std::optional<CachedIndex> decodeCache(const QByteArray& bytes) {
    if (bytes.size() < kMagicSize + kDigestSize ||
        std::memcmp(bytes.constData(), kMagic, kMagicSize) != 0) {
        return std::nullopt;
    }
    const qsizetype body = bytes.size() - kMagicSize - kDigestSize;
    quint64 digest = 0;
    std::memcpy(&digest, bytes.constData() + kMagicSize + body, sizeof digest);
    if (digest != changeDigest(bytes.constData() + kMagicSize, body)) {
        return std::nullopt;
    }
    Reader in(bytes.constData() + kMagicSize, body);
    CachedIndex index;
    index.codexFolder = in.text();
    const auto count = qsizetype(in.number<quint32>());
    if (!in.ok() || count > body) {
        return std::nullopt;
    }
    index.files.resize(count);
    for (RolloutFile& file : index.files) {
        if (!read(in, file)) {
            return std::nullopt;
        }
    }
    if (!in.ok() || !in.atEnd()) {
        return std::nullopt;
    }
    return index;
}

}  // namespace vantor::history
