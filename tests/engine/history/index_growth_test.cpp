// The index between runs: what a later reading reads again after Codex appended, rewrote,
// removed or archived a log, and a cache that went bad.
#include "engine/history/rollout_log.h"
#include "engine/history/session_history.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::RolloutLog;
using test::utc;

// Each test gets its own home_, which holds both the Codex logs and the cache folder. The tests
// change logs or the cache file between calls of read() and then check the figures together with
// ReadStats, so a correct total reached by rereading too much still fails.
class IndexGrowth : public ::testing::Test {
protected:
    QString cacheFolder() const { return home_ / u".cache/vantor"_s; }
    // A new SessionHistory is built for each call, so the object itself carries nothing from one
    // read to the next. What a later read can reuse has to come from the files below
    // cacheFolder().
    history::HistorySnapshot read(history::ReadStats* stats = nullptr) const {
        return history::SessionHistory(Store(home_.path()), cacheFolder()).read(stats);
    }
    // An unknown id gives -1 rather than 0, so a conversation that was lost can't pass for one
    // without usage.
    qint64 tokensOf(const history::HistorySnapshot& snapshot, const QString& id) const {
        for (const history::Conversation& c : snapshot.conversations) {
            if (c.id == id) {
                return c.tokens;
            }
        }
        return -1;
    }
    // A failed ASSERT here leaves this helper only, not the calling test, though the failure is
    // still recorded. The QFile closes on return, so the bytes are in the file before the next
    // read().
    static void append(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // One turn as Codex appends it: a context, the user's words, a tool output and the count.
    static QByteArray turn(const QString& id, qint64 total) {
        // The total is the conversation's usage so far, not the turn's own share: turn(id, 250)
        // after a count of 100 brings the conversation to 250, not to 350.
        const QByteArray all = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                                   .context(utc("2026-12-18T01:10:00Z"), u"gpt"_s)
                                   .userMessage(utc("2026-12-18T01:10:01Z"), u"again"_s)
                                   .toolOutput(utc("2026-12-18T01:10:02Z"), 3000)
                                   .tokens(utc("2026-12-18T01:10:03Z"), {total, 0, 0, 0})
                                   .bytes();
        // The builder starts each log with a session_meta line. Cutting after the first newline
        // leaves the four lines of the turn, which can then be appended to a log that already has
        // its own first line.
        return all.mid(all.indexOf('\n') + 1);
    }

    test::TempHome home_;
};

TEST_F(IndexGrowth, AnAppendedTurnIsReadFromWhereReadingStopped) {
    const QString id = test::conversationId(1);
    const QString path = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                             .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 0, 0})
                             .write(home_.path());
    history::ReadStats stats;
    EXPECT_EQ(tokensOf(read(&stats), id), 100);
    // With no cache yet, the first reading has to go through the whole file, and it leaves a cache
    // for the next one.
    EXPECT_EQ(stats.bytesRead, QFileInfo(path).size());
    EXPECT_TRUE(stats.cacheWritten);

    const QByteArray more = turn(id, 250);
    append(path, more);
    EXPECT_EQ(tokensOf(read(&stats), id), 250);
    EXPECT_TRUE(stats.cacheUsed);
    // The same stats object is passed to each read, so these figures have to describe the last
    // reading alone and not a running sum.
    EXPECT_EQ(stats.filesRead, 1);
    EXPECT_EQ(stats.bytesRead, more.size()) << "only the appended turn is read";

    // A third reading of an unchanged log takes the total from the cache: no log bytes are read,
    // and the cache file isn't written again.
    EXPECT_EQ(tokensOf(read(&stats), id), 250);
    EXPECT_EQ(stats.bytesRead, 0);
    EXPECT_FALSE(stats.cacheWritten) << "nothing changed, nothing written";
}

TEST_F(IndexGrowth, AHalfWrittenLineCountsOnceWhenComplete) {
    const QString id = test::conversationId(1);
    const QString path = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                             .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 0, 0})
                             .write(home_.path());
    const QByteArray more = turn(id, 250);
    // The last 40 bytes lie inside the token count line, after its usage figures. The first piece
    // therefore holds three whole lines and a fourth that already shows 250 but has neither its
    // closing braces nor its newline.
    const qsizetype cut = more.size() - 40;
    append(path, more.left(cut));
    history::ReadStats stats;
    const history::HistorySnapshot before = read(&stats);
    // The 250 is on disk by now but must not count until its line is ended, so the total stays at
    // 100.
    EXPECT_EQ(tokensOf(before, id), 100);
    EXPECT_EQ(before.skippedLines, 0) << "an unfinished line is not a bad line";

    append(path, more.mid(cut));
    // The rest of the line arrives without its beginning, so this reading has to take the line up
    // again from its start, not from the old end of the file.
    const history::HistorySnapshot after = read(&stats);
    EXPECT_EQ(tokensOf(after, id), 250);
    // The first usage entry holds the growth of both counts, 100 and then 150. A line counted
    // twice, or only in part, would show here.
    EXPECT_EQ(after.conversations.first().usage.first().figures.total, 250);
    // One more reading, now with the state saved after the line was completed, must not add it
    // again.
    EXPECT_EQ(tokensOf(read(), id), 250);
}

TEST_F(IndexGrowth, RewrittenTruncatedRemovedAndArchivedFiles) {
    const QString id = test::conversationId(1);
    const RolloutLog first = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                                 .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 0, 0});
    const QString path = first.write(home_.path());
    ASSERT_EQ(tokensOf(read(), id), 100);

    // Replaced by another file of the same size (as an editor or a copy does it).
    const QByteArray same = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                                .tokens(utc("2026-12-18T01:01:00Z"), {900, 0, 0, 0})
                                .bytes();
    // 100 and 900 have the same number of digits, so both logs are equally long. This guards the
    // point of the step: the file's size can't give the change away.
    ASSERT_EQ(same.size(), first.bytes().size());
    test::writeFile(path + u".new"_s, same);
    // rename() puts a different file under the old name in one step. The reading must notice that
    // and start from the first byte, because the conversation id and the size are unchanged.
    ASSERT_EQ(::rename(QFile::encodeName(path + u".new"_s).constData(),
                       QFile::encodeName(path).constData()),
              0);
    history::ReadStats stats;
    EXPECT_EQ(tokensOf(read(&stats), id), 900);
    EXPECT_EQ(stats.bytesRead, same.size());

    // Rewritten in place, shorter.
    const QByteArray shorter = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                                   .tokens(utc("2026-12-18T01:01:00Z"), {5, 0, 0, 0})
                                   .bytes();
    {
        // Truncating keeps the same file and changes its content and length. The inner block
        // closes the QFile, and so flushes it, before the next read.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(shorter);
    }
    // The total falls from 900 to 5. Carrying on from the saved state would keep the higher
    // figure, so 5 proves that the old figures were dropped and the file was read from its
    // beginning.
    EXPECT_EQ(tokensOf(read(&stats), id), 5);
    EXPECT_EQ(stats.bytesRead, shorter.size());

    // Archived: moved, flat, into archived_sessions; its figures stay and nothing is read.
    test::makeFolder(home_ / u".codex/archived_sessions"_s);
    // The file keeps its name and loses the year, month and day folders it had below sessions.
    const QString archived = home_ / (u".codex/archived_sessions/"_s + QFileInfo(path).fileName());
    ASSERT_EQ(
        ::rename(QFile::encodeName(path).constData(), QFile::encodeName(archived).constData()), 0);
    // Only the path changed, not the content, so the cached figures must follow the file to its
    // new place. A single conversation is expected, with the new path and the archived mark, for
    // zero bytes read.
    const history::HistorySnapshot moved = read(&stats);
    ASSERT_EQ(moved.conversations.size(), 1);
    EXPECT_TRUE(moved.conversations.first().archived);
    EXPECT_EQ(moved.conversations.first().file, archived);
    EXPECT_EQ(moved.conversations.first().tokens, 5);
    EXPECT_EQ(stats.bytesRead, 0);

    ASSERT_TRUE(QFile::remove(archived));
    // The cache still knew this conversation at the previous reading. Once its file is gone, it
    // must leave the snapshot too.
    EXPECT_TRUE(read().conversations.isEmpty());
}

TEST_F(IndexGrowth, ACopyOfALogUnderAnotherNameCountsOnce) {
    const QString id = test::conversationId(1);
    const RolloutLog rollout = RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s)
                                   .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 0, 0});
    rollout.write(home_.path());
    // The same bytes now lie in two files with the same conversation id, one below sessions and
    // one below archived_sessions. The id has to decide, not the file name: one conversation with
    // a usage of 100, not 200.
    rollout.write(home_.path(), home_ / u".codex/archived_sessions/rollout-copy.jsonl"_s);
    const history::HistorySnapshot snapshot = read();
    ASSERT_EQ(snapshot.conversations.size(), 1);
    EXPECT_EQ(snapshot.conversations.first().usage.size(), 1);
    EXPECT_EQ(snapshot.conversations.first().usage.first().figures.total, 100);
}

TEST_F(IndexGrowth, ADamagedCacheIsRebuiltWithoutAWord) {
    const QString id = test::conversationId(1);
    // The folder, the non-ASCII title and the output figure fill more of the conversation's
    // fields, so the comparisons below cover more than a bare total.
    RolloutLog(id, utc("2026-12-18T01:00:00Z"), u"openai"_s, u"/srv/lab"_s)
        .userMessage(utc("2026-12-18T01:00:30Z"), u"標題"_s)
        .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 7, 0})
        .write(home_.path());
    const history::HistorySnapshot fresh = read();
    const QString cache = cacheFolder() + u"/history-index"_s;
    // These bytes are both the base for each damage and the expected result of each rebuild. The
    // index must therefore be written the same way each time for the same logs, without a time
    // stamp or an order that varies.
    const QByteArray good = test::readBytes(cache);
    ASSERT_FALSE(good.isEmpty());
    // Folder and file are open to their owner alone, since the index holds titles and folders
    // taken from the user's conversations.
    EXPECT_EQ(test::modeOf(cacheFolder()), 0700u);
    EXPECT_EQ(test::modeOf(cache), 0600u);

    const QList<std::pair<const char*, std::function<QByteArray(QByteArray)>>> damages{
        {"cut short", [](QByteArray b) { return b.left(b.size() / 2); }},
        {"one byte changed",
         [](QByteArray b) {
             // Flipping one bit in the middle leaves the length as it was, so the damage can't be
             // found by comparing sizes.
             b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
             return b;
         }},
        {"empty", [](QByteArray) { return QByteArray(); }},
        {"another program's file", [](QByteArray) { return QByteArray("{\"not\": \"ours\"}\n"); }},
        {"another version",
         [](QByteArray b) {
             // This works on a fixed position, the sixteenth byte, and has an effect only while
             // that byte is something other than '9'. A change to the start of the cache format
             // has to be followed here.
             b[15] = '9';
             return b;
         }},
    };
    for (const auto& [name, damage] : damages) {
        // Each damage starts from the good bytes, so the cases don't depend on one another
        // although they share one cache file.
        test::writeFile(cache, damage(good));
        history::ReadStats stats;
        const history::HistorySnapshot rebuilt = read(&stats);
        // A damaged cache must be put aside whole, the conversations must come out as in the first
        // reading, and the file must be replaced by a good one, byte for byte.
        EXPECT_FALSE(stats.cacheUsed) << name;
        EXPECT_EQ(rebuilt.conversations, fresh.conversations) << name;
        EXPECT_EQ(test::readBytes(cache), good) << name;
    }
}

}  // namespace
}  // namespace vantor
