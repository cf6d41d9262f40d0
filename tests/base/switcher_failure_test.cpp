/*
 * Checks the exception type that carries a message for the user, as a QString and as UTF-8 through
 * what(), along with a reason that is none unless given. throwSystem builds such a failure from a
 * path and an errno value. describe and reasonOf go the other way and read text and reason from a
 * std::exception reference.
 */
#include "base/switcher_failure.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <stdexcept>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(SwitcherFailure, CarriesMessageReasonAndUtf8Text) {
    const SwitcherFailure plain(u"設定檔已損壞"_s);
    EXPECT_EQ(plain.message(), u"設定檔已損壞"_s);
    EXPECT_EQ(plain.reason(), FailureReason::none);
    // This compares bytes with a plain literal, so it relies on the source being compiled as
    // UTF-8.
    EXPECT_STREQ(plain.what(), "設定檔已損壞");

    const SwitcherFailure running(u"請先關閉 Codex"_s, FailureReason::codexRunning);
    EXPECT_EQ(running.reason(), FailureReason::codexRunning);
    EXPECT_STREQ(running.what(), "請先關閉 Codex");
}

TEST(SwitcherFailure, SystemFailureNamesThePathAndPassesTheSystemTextOn) {
    const struct {
        int error;
        const char16_t* message;
    } rows[] = {
        {ENOENT, u"/tmp/a b/檔案: No such file or directory"},
        {EACCES, u"/tmp/a b/檔案: Permission denied"},
        {ENOSPC, u"/tmp/a b/檔案: No space left on device"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        try {
            // The error is passed as a value, so the test need not set errno. The expected texts
            // are the system's English ones and hold where its messages are in English.
            SwitcherFailure::throwSystem(u"/tmp/a b/檔案"_s, row.error);
            ADD_FAILURE() << "nothing thrown";
        } catch (const SwitcherFailure& failure) {
            EXPECT_EQ(failure.message(), QString::fromUtf16(row.message));
            EXPECT_EQ(failure.reason(), FailureReason::none);
        }
    }
}

TEST(SwitcherFailure, DescribeAndReasonOfAnyException) {
    const SwitcherFailure failure(u"額度不足"_s, FailureReason::codexRunning);
    // Through this reference the static type is std::exception, so the reason can come out only if
    // the real type is found at run time.
    const std::exception& asException = failure;
    EXPECT_EQ(describe(asException), u"額度不足"_s);
    EXPECT_EQ(reasonOf(asException), FailureReason::codexRunning);

    // Other exceptions: their what() read as UTF-8, and no reason.
    const std::runtime_error other("磁碟已滿");
    EXPECT_EQ(describe(other), u"磁碟已滿"_s);
    EXPECT_EQ(reasonOf(other), FailureReason::none);
}

}  // namespace
}  // namespace vantor
