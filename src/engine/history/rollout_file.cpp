/*
 * Reads a session log step by step and folds its lines into one conversation. updateRollout checks
 * whether the bytes read earlier still stand, keeps or discards the old state accordingly, and
 * lets readLines go on from `file.offset`. readLines cuts the bytes into lines for LineFeed, which
 * drops unneeded lines by their head, parses the rest and passes them to apply. The offset moves
 * only past complete lines, so a half-written last line is read again next time. The order of
 * lines matters, since titles, token totals and limits depend on what came before.
 */
#include "engine/history/rollout_file.h"

#include "base/descriptor.h"
#include "base/file_system.h"
#include "engine/history/change_digest.h"
#include "engine/history/rollout_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace vantor::history {

namespace {

constexpr std::size_t kChunk = 1024 * 1024;
// Enough of a line's start for its time and kind (see scanHead).
constexpr std::size_t kHead = 512;
constexpr qint64 kQuarterMs = 15 * 60 * 1000;

bool readAt(int fd, char* buffer, std::size_t size, qint64 position) {
    std::size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop goes on until the buffer is full.
    // Reaching the end of the file first counts as failure, because a digest over fewer bytes
    // would mean nothing.
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size - done, off_t(position + qint64(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

std::optional<quint64> tailDigest(int fd, qint64 offset) {
    // With 4096 tail bytes, an offset of 10000 covers bytes 5904 to 9999, and an offset of 100
    // covers bytes 0 to 99.
    const qint64 start = std::max<qint64>(0, offset - kTailBytes);
    std::vector<char> bytes(std::size_t(offset - start));
    if (!readAt(fd, bytes.data(), bytes.size(), start)) {
        return std::nullopt;
    }
    return changeDigest(bytes.data(), qsizetype(bytes.size()));
}

qint64 floorDiv(qint64 value, qint64 by) {
    // C++ division rounds toward zero, which would put times just before 1970 into quarter 0. Here
    // -1 ms divided by 900000 gives 0 - 1 = -1, the quarter before.
    return value / by - ((value % by != 0) && ((value < 0) != (by < 0)) ? 1 : 0);
}

void addUsage(Conversation& conversation, qint64 timeMs, const TokenFigures& figures) {
    const qint64 quarter = floorDiv(timeMs, kQuarterMs);
    QList<UsageSlot>& usage = conversation.usage;
    // Keeps the list sorted with one slot per quarter, even when a line carries an earlier time
    // than the line before it.
    auto at = std::lower_bound(usage.begin(), usage.end(), quarter,
                               [](const UsageSlot& slot, qint64 q) { return slot.quarter < q; });
    if (at != usage.end() && at->quarter == quarter) {
        at->figures += figures;
    } else {
        usage.insert(at, UsageSlot{quarter, figures});
    }
}

TokenFigures highest(const TokenFigures& a, const TokenFigures& b) {
    return TokenFigures{std::max(a.input, b.input), std::max(a.cachedInput, b.cachedInput),
                        std::max(a.output, b.output), std::max(a.reasoning, b.reasoning),
                        std::max(a.total, b.total)};
}

void apply(RolloutFile& file, const RolloutLine& line) {
    Conversation& conversation = file.conversation;
    switch (line.kind) {
        case LineKind::sessionMeta:
            // The first session_meta names the conversation; later ones in the same file change
            // nothing.
            if (!file.started) {
                file.started = true;
                conversation.id = line.id;
                conversation.startedMs = line.startedMs ? line.startedMs : line.timeMs;
                conversation.folder = line.folder;
                conversation.originator = line.originator;
                conversation.source = line.source;
                conversation.provider =
                    line.provider.isEmpty() ? QStringLiteral("openai") : line.provider;
            }
            break;
        case LineKind::turnContext:
            if (!line.model.isEmpty() && !conversation.models.contains(line.model)) {
                conversation.models.append(line.model);
            }
            if (conversation.folder.isEmpty()) {
                conversation.folder = line.folder;
            }
            break;
        case LineKind::userMessage:
            // titleFromItem is not asked here, so a typed message replaces a title taken from an
            // item. A blank message leaves the flag unset, and the next one gets its chance.
            if (!file.titleFromMessage) {
                const QString title = titleOf(line.text);
                if (!title.isEmpty()) {
                    conversation.title = title;
                    file.titleFromMessage = true;
                }
            }
            break;
        case LineKind::userItem:
            // Text that opens with '<' is passed over without setting the flag, so a later item
            // can still give the title.
            if (!file.titleFromMessage && !file.titleFromItem &&
                !line.text.trimmed().startsWith(u'<')) {
                const QString title = titleOf(line.text);
                if (!title.isEmpty()) {
                    conversation.title = title;
                    file.titleFromItem = true;
                }
            }
            break;
        case LineKind::tokenCount: {
            TokenFigures added;
            // The total is cumulative, so only its growth above the mark is new usage. With a mark
            // of 1000, a total of 1500 adds 500, the same event repeated adds 0, and a drop to 300
            // adds 0 and leaves the mark at 1500.
            if (line.total) {
                added = TokenFigures::increase(file.mark, *line.total);
                file.mark = highest(file.mark, *line.total);
            } else if (line.last) {
                // Raising the mark by the turn's own figures keeps a later total from counting
                // them twice: a mark of 1000 and a last of 200 give 1200, and a total of 1300 then
                // adds 100.
                added = *line.last;
                file.mark += *line.last;
            }
            if (!added.isZero()) {
                addUsage(conversation, line.timeMs, added);
            }
            conversation.tokens = file.mark.total;
            // With equal times the later line wins.
            if (line.limits &&
                (!conversation.limits || line.limits->readAtMs >= conversation.limits->readAtMs)) {
                conversation.limits = line.limits;
            }
            break;
        }
        case LineKind::other:
            break;
    }
}

void noteTime(RolloutFile& file, const std::optional<qint64>& time) {
    // Only moves forward, so calling it twice for one line, or with lines out of order, does no
    // harm.
    if (time && *time > file.conversation.activityMs) {
        file.conversation.activityMs = *time;
    }
}

// Reads complete lines and hands each to the file's state; a line that goes on past the
// bytes read so far is carried until its end arrives.
class LineFeed {
public:
    explicit LineFeed(RolloutFile& file) : file_(file) {}

    // A whole line, followed by at least linePadding() readable bytes.
    void line(const char* data, std::size_t size) {
        const LineHead head = scanHead(std::string_view(data, std::min(size, kHead)));
        noteTime(file_, head.time);
        // Comes before the length check, so an overlong line of a kind the index does not use is
        // not counted as skipped.
        if (!head.needed) {
            return;
        }
        if (size > kLongestLine) {
            ++file_.skippedLines;
            return;
        }
        if (const std::optional<RolloutLine> parsed = parseLine(data, size)) {
            // A line whose time stands after its payload has it only now.
            noteTime(file_, parsed->timeMs);
            apply(file_, *parsed);
        } else {
            ++file_.skippedLines;
        }
    }

    // Part of a line that has not ended yet.
    void part(const char* data, std::size_t size) {
        // Once the line is known to be unneeded or too long, its remaining parts are dropped
        // unread.
        if (carry_ != Carry::collect) {
            return;
        }
        carried_.insert(carried_.end(), data, data + size);
        // Scanned once, as soon as enough bytes are there, so that a long unneeded line is not
        // collected to its end. A shorter line gets its scan in line().
        if (!headRead_ && carried_.size() >= kHead) {
            head_ = scanHead(std::string_view(carried_.data(), kHead));
            headRead_ = true;
            if (!head_.needed) {
                carry_ = Carry::pass;
            }
        }
        if (carry_ == Carry::collect && carried_.size() > kLongestLine) {
            carry_ = Carry::tooLong;
        }
        if (carry_ != Carry::collect) {
            // Swapping with an empty vector gives the memory back; clear() would keep the capacity
            // of a very long line.
            std::vector<char>().swap(carried_);
        }
    }

    // The end of the carried line.
    void endCarried() {
        switch (carry_) {
            case Carry::collect: {
                const std::size_t size = carried_.size();
                // The parser may read past the line's end, so padding is appended, while `size`
                // still names the line alone.
                carried_.resize(size + linePadding(), ' ');
                line(carried_.data(), size);
                break;
            }
            case Carry::pass:
                noteTime(file_, head_.time);
                break;
            case Carry::tooLong:
                noteTime(file_, head_.time);
                ++file_.skippedLines;
                break;
        }
        carried_.clear();
        carry_ = Carry::collect;
        headRead_ = false;
        head_ = {};
    }

    // The buffer is empty after a line was given up, so the state must be asked too; otherwise the
    // rest of that line would be taken for a new one.
    bool carrying() const { return !carried_.empty() || carry_ != Carry::collect; }

private:
    enum class Carry { collect, pass, tooLong };
    RolloutFile& file_;
    std::vector<char> carried_;
    Carry carry_ = Carry::collect;
    bool headRead_ = false;
    LineHead head_;
};

// Reads from `file.offset` to the end; false when a read fails.
bool readLines(int fd, RolloutFile& file, qint64& bytesRead) {
    // The extra bytes keep the padding readable even when a line ends at the very end of a full
    // chunk.
    thread_local std::vector<char> buffer(kChunk + linePadding());
    LineFeed feed(file);
    qint64 position = file.offset;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer.data(), kChunk, off_t(position));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        // An unfinished last line is dropped with the feed. `file.offset` still points at its
        // start, so the next update reads it whole.
        if (n == 0) {
            return true;
        }
        bytesRead += n;
        const char* data = buffer.data();
        const auto filled = std::size_t(n);
        std::size_t at = 0;
        while (at < filled) {
            const auto* newline =
                static_cast<const char*>(std::memchr(data + at, '\n', filled - at));
            if (!newline) {
                feed.part(data + at, filled - at);
                break;
            }
            const auto end = std::size_t(newline - data);
            if (feed.carrying()) {
                feed.part(data + at, end - at);
                feed.endCarried();
            } else {
                feed.line(data + at, end - at);
            }
            at = end + 1;
            // Moved after the line was applied, so offset and state agree. A chunk at position
            // 1000 with a newline at index 39 sets it to 1040.
            file.offset = position + qint64(at);
        }
        position += n;
    }
}

}  // namespace

QString titleOf(const QString& text) {
    // Trimming first keeps leading blank lines from making the title empty.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end] != u'\n' && trimmed[end] != u'\r') {
        ++end;
    }
    const QString firstLine = trimmed.left(end).trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, firstLine);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        // Counting graphemes and not UTF-16 units keeps an emoji or a combined character from
        // being cut in half.
        if (++count == 80) {
            return firstLine.left(graphemes.position());
        }
    }
    return firstLine;
}

qint64 updateRollout(RolloutFile& file) {
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from hanging on a FIFO, which S_ISREG then rejects.
    const Descriptor fd(::open(fs::encodePath(file.path).constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The earlier conversation and offset stay in place, but the flag makes the next
        // successful open start from the beginning.
        file.unreadable = true;
        return 0;
    }
    const auto device = quint64(st.st_dev);
    const auto inode = quint64(st.st_ino);

    // The bytes already read must be the same bytes: the same file, at least as long, with the
    // same tail. Anything else is read again from the start.
    const bool grew = !file.unreadable && file.device == device && file.inode == inode &&
                      qint64(st.st_size) >= file.offset && file.offset > 0 &&
                      tailDigest(fd.get(), file.offset) == file.tailDigest;
    if (!grew) {
        RolloutFile fresh;
        // Path and archived flag do not come from the lines, so they are carried over. The rest
        // must go, or reading again would add the same usage a second time.
        fresh.path = file.path;
        fresh.conversation.archived = file.conversation.archived;
        file = fresh;
    }
    file.device = device;
    file.inode = inode;
    // Taken before reading; if the file grows meanwhile, `offset` can end up beyond this size.
    file.size = qint64(st.st_size);
    file.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    file.unreadable = false;

    qint64 bytesRead = 0;
    if (!readLines(fd.get(), file, bytesRead)) {
        file.unreadable = true;
        return bytesRead;
    }
    file.conversation.file = file.path;
    if (const std::optional<quint64> digest = tailDigest(fd.get(), file.offset)) {
        file.tailDigest = *digest;
    } else {
        // Without a digest an append cannot be recognised, so offset 0 forces a full reading next
        // time.
        file.offset = 0;
    }
    return bytesRead;
}

}  // namespace vantor::history
