#include "engine/history/history_cache.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace vantor::history {

namespace {

// The format's name and version: a change of the records below takes a new version, and a
// cache of any other version is rebuilt.
constexpr char kMagic[] = "VANTOR-HISTORY-3";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kDigestSize = 8;

quint64 digestOf(const QByteArray& bytes, qsizetype from, qsizetype size) {
    quint64 hash = 14695981039346656037ull;
    const char* data = bytes.constData() + from;
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

QDataStream& operator<<(QDataStream& out, const TokenFigures& f) {
    return out << f.input << f.cachedInput << f.output << f.reasoning << f.total;
}
QDataStream& operator>>(QDataStream& in, TokenFigures& f) {
    return in >> f.input >> f.cachedInput >> f.output >> f.reasoning >> f.total;
}

QDataStream& operator<<(QDataStream& out, const std::optional<LimitWindow>& w) {
    out << w.has_value();
    if (w) {
        out << w->usedPercent << w->windowMinutes << w->resetsAt;
    }
    return out;
}
QDataStream& operator>>(QDataStream& in, std::optional<LimitWindow>& w) {
    bool present = false;
    in >> present;
    w.reset();
    if (present) {
        LimitWindow window;
        in >> window.usedPercent >> window.windowMinutes >> window.resetsAt;
        w = window;
    }
    return in;
}

QDataStream& operator<<(QDataStream& out, const RolloutFile& f) {
    const Conversation& c = f.conversation;
    out << f.path << f.device << f.inode << f.size << f.modifiedNs << f.offset << f.tailDigest
        << f.unreadable << f.started << f.mark << f.titleFromMessage << f.titleFromItem
        << f.skippedLines;
    out << c.id << c.archived << c.startedMs << c.activityMs << c.folder << c.source << c.originator
        << c.provider << c.models << c.title << c.tokens;
    out << qint32(c.usage.size());
    for (const UsageSlot& slot : c.usage) {
        out << slot.quarter << slot.figures;
    }
    out << c.limits.has_value();
    if (c.limits) {
        out << c.limits->readAtMs << c.limits->primary << c.limits->secondary;
    }
    return out;
}

QDataStream& operator>>(QDataStream& in, RolloutFile& f) {
    Conversation& c = f.conversation;
    in >> f.path >> f.device >> f.inode >> f.size >> f.modifiedNs >> f.offset >> f.tailDigest >>
        f.unreadable >> f.started >> f.mark >> f.titleFromMessage >> f.titleFromItem >>
        f.skippedLines;
    in >> c.id >> c.archived >> c.startedMs >> c.activityMs >> c.folder >> c.source >>
        c.originator >> c.provider >> c.models >> c.title >> c.tokens;
    qint32 slots = 0;
    in >> slots;
    if (slots < 0 || slots > 1'000'000) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    c.usage.resize(slots);
    for (UsageSlot& slot : c.usage) {
        in >> slot.quarter >> slot.figures;
    }
    bool limits = false;
    in >> limits;
    c.limits.reset();
    if (limits) {
        LimitReading reading;
        in >> reading.readAtMs >> reading.primary >> reading.secondary;
        c.limits = reading;
    }
    c.file = f.path;
    return in;
}

}  // namespace

QByteArray encodeCache(const CachedIndex& index) {
    QByteArray bytes(kMagic, kMagicSize);
    {
        QDataStream out(&bytes, QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_4);
        out << index.codexFolder << qint32(index.files.size());
        for (const RolloutFile& file : index.files) {
            out << file;
        }
    }
    const quint64 digest = digestOf(bytes, kMagicSize, bytes.size() - kMagicSize);
    QDataStream tail(&bytes, QIODevice::Append);
    tail << digest;
    return bytes;
}

std::optional<CachedIndex> decodeCache(const QByteArray& bytes) {
    if (bytes.size() < kMagicSize + kDigestSize ||
        std::memcmp(bytes.constData(), kMagic, kMagicSize) != 0) {
        return std::nullopt;
    }
    const qsizetype body = bytes.size() - kMagicSize - kDigestSize;
    quint64 digest = 0;
    {
        QDataStream tail(bytes.sliced(kMagicSize + body));
        tail >> digest;
    }
    if (digest != digestOf(bytes, kMagicSize, body)) {
        return std::nullopt;
    }
    QDataStream in(bytes.sliced(kMagicSize, body));
    in.setVersion(QDataStream::Qt_6_4);
    CachedIndex index;
    qint32 count = 0;
    in >> index.codexFolder >> count;
    if (count < 0 || qsizetype(count) > body) {
        return std::nullopt;
    }
    index.files.resize(count);
    for (RolloutFile& file : index.files) {
        in >> file;
        if (in.status() != QDataStream::Ok) {
            return std::nullopt;
        }
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    return index;
}

}  // namespace vantor::history
