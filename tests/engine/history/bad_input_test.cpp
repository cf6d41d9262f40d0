// What the index does with input that is not what Codex writes: each bad line or file is
// passed over and counted, and every other figure stays as it was. Nothing below ~/.codex
// changes, and special files are never opened.
#include "engine/history/rollout_log.h"
#include "engine/history/session_history.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDateTime>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::RolloutLog;
using test::utc;

history::HistorySnapshot readIndex(const test::TempHome& home) {
    return history::SessionHistory(Store(home.path()), home / u".cache/vantor"_s).read();
}

QByteArray countLine(const QByteArray& total) {
    return R"({"timestamp":"2026-12-18T01:02:00.000Z","ordinal":5,"type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":1,"cached_input_tokens":0,"output_tokens":0,"reasoning_output_tokens":0,"total_tokens":)" +
           total + R"(},"last_token_usage":null},"rate_limits":null}})";
}

struct BadLine {
    const char* name;
    QByteArray line;
    qint64 skipped;
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

// The bad line sits between two good counts of one conversation, beside a second, clean
// conversation: both keep their figures.
TEST_P(BadLines, AreSkippedAndCountedWhileTheRestIsRead) {
    const test::TempHome home;
    RolloutLog(test::conversationId(1), utc("2026-12-18T01:00:00Z"), u"openai"_s)
        .userMessage(utc("2026-12-18T01:00:10Z"), u"first"_s)
        .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 0, 0})
        .raw(GetParam().line)
        .tokens(utc("2026-12-18T01:03:00Z"), {300, 0, 0, 0})
        .write(home.path());
    RolloutLog(test::conversationId(2), utc("2026-12-18T02:00:00Z"), u"custom"_s)
        .tokens(utc("2026-12-18T02:01:00Z"), {70, 0, 0, 0})
        .write(home.path());

    const history::HistorySnapshot snapshot = readIndex(home);
    EXPECT_EQ(snapshot.skippedLines, GetParam().skipped);
    ASSERT_EQ(snapshot.conversations.size(), 2);
    for (const history::Conversation& c : snapshot.conversations) {
        EXPECT_EQ(c.tokens, c.id == test::conversationId(1) ? 300 : 70);
        qint64 counted = 0;
        for (const history::UsageSlot& slot : c.usage) {
            counted += slot.figures.total;
        }
        EXPECT_EQ(counted, c.tokens);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadLines,
    ::testing::Values(
        BadLine{
            "NotJson",
            R"({"timestamp":"2026-12-18T01:02:00.000Z","type":"event_msg","payload":{"type":"token_count",)",
            1},
        BadLine{"Empty", "", 1},
        BadLine{
            "MissingTotal",
            R"({"timestamp":"2026-12-18T01:02:00.000Z","ordinal":5,"type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":1,"output_tokens":0}},"rate_limits":null}})",
            1},
        BadLine{"WrongType", countLine("\"200\""), 1}, BadLine{"Negative", countLine("-200"), 1},
        BadLine{"Fractional", countLine("200.5"), 1},
        BadLine{"BeyondTwoToThe53", countLine("9007199254740993"), 1},
        BadLine{"FarBeyond", countLine("184467440737095516160"), 1},
        BadLine{
            "BadTime",
            R"({"timestamp":"yesterday","ordinal":5,"type":"turn_context","payload":{"model":"m"}})",
            1},
        BadLine{"InvalidUtf8",
                "{\"timestamp\":\"2026-12-18T01:02:00.000Z\",\"ordinal\":5,\"type\":\"event_msg\","
                "\"payload\":{\"type\":\"item_completed\",\"item\":{\"type\":\"UserMessage\","
                "\"content\":[{\"type\":\"text\",\"text\":\"\xff\xfe\"}]}}}",
                1},
        BadLine{
            "ANeededLineOverFourMebibytes",
            R"({"timestamp":"2026-12-18T01:02:00.000Z","ordinal":5,"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"type":"text","text":")" +
                QByteArray(5 * 1024 * 1024, 'u') + R"("}]}}})",
            1},
        BadLine{
            "AHugeToolOutputIsPassedOverUncounted",
            R"({"timestamp":"2026-12-18T01:02:00.000Z","ordinal":5,"type":"response_item","payload":{"type":"function_call_output","call_id":"c","output":")" +
                QByteArray(6 * 1024 * 1024, 'o') + R"("}})",
            0},
        BadLine{
            "APercentBeyondAnyWindow",
            R"({"timestamp":"2026-12-18T01:02:00.000Z","ordinal":5,"type":"event_msg","payload":{"type":"token_count","info":null,"rate_limits":{"limit_id":"codex","primary":{"used_percent":1e300,"window_minutes":300,"resets_at":1}}}})",
            1},
        BadLine{
            "AnUnknownKindIsPassedOver",
            R"({"timestamp":"2026-12-18T01:02:00.000Z","ordinal":5,"type":"world_state","payload":{"full":true}})",
            0}),
    [](const ::testing::TestParamInfo<BadLine>& row) { return std::string(row.param.name); });

TEST(BadFiles, SpecialFilesAndLinksArePassedOverWithoutBeingOpened) {
    const test::TempHome home;
    const RolloutLog real =
        RolloutLog(test::conversationId(1), utc("2026-12-18T01:00:00Z"), u"openai"_s)
            .tokens(utc("2026-12-18T01:01:00Z"), {100, 0, 0, 0});
    real.write(home.path());
    const QString elsewhere = home / u"elsewhere"_s;
    RolloutLog(test::conversationId(2), utc("2026-12-18T01:00:00Z"), u"openai"_s)
        .tokens(utc("2026-12-18T01:01:00Z"), {5, 0, 0, 0})
        .write(home.path(), elsewhere + u"/rollout-2026-12-18T01-00-00-x.jsonl"_s);
    const QString day = home / u".codex/sessions/2026/12/18"_s;
    // Opening a FIFO for reading would wait for a writer: the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(day + u"/rollout-fifo.jsonl"_s).constData(), 0600), 0);
    test::makeSymlink(elsewhere + u"/rollout-2026-12-18T01-00-00-x.jsonl"_s,
                      day + u"/rollout-link.jsonl"_s);
    test::makeSymlink(elsewhere, home / u".codex/sessions/2026/12/17"_s);

    // The state of everything but the FIFO, which reading would block on here as well.
    const test::TreeStateOptions options{.modes = true,
                                         .skipped = {u"sessions/2026/12/18/rollout-fifo.jsonl"_s}};
    const auto before = test::treeState(home / u".codex"_s, options);
    const history::HistorySnapshot snapshot = readIndex(home);
    EXPECT_EQ(before, test::treeState(home / u".codex"_s, options));
    ASSERT_EQ(snapshot.conversations.size(), 1);
    EXPECT_EQ(snapshot.conversations.first().id, test::conversationId(1));
    EXPECT_EQ(snapshot.skippedFiles, 0);
    EXPECT_EQ(snapshot.skippedLines, 0);
}

TEST(BadFiles, NoCodexFolderMeansNoConversationsAndNothingCreated) {
    const test::TempHome home;
    const history::HistorySnapshot snapshot = readIndex(home);
    EXPECT_TRUE(snapshot.conversations.isEmpty());
    EXPECT_EQ(snapshot.skippedFiles, 0);
    EXPECT_FALSE(test::exists(home / u".codex"_s));
}

TEST(BadFiles, ALogWithoutItsFirstLineListsNoConversation) {
    const test::TempHome home;
    test::writeFile(home / u".codex/sessions/2026/12/18/rollout-headless.jsonl"_s,
                    countLine("10") + "\n");
    const history::HistorySnapshot snapshot = readIndex(home);
    EXPECT_TRUE(snapshot.conversations.isEmpty());
    EXPECT_EQ(snapshot.skippedLines, 0);
}

}  // namespace
}  // namespace vantor
