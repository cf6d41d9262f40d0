#include "engine/guard/recovery_outcome.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// vantorctl recover --json prints these ids; scripts read them back.
TEST(RecoveryOutcome, EveryIdReadsBackAndNoOtherTextDoes) {
    const struct {
        RecoveryOutcome outcome;
        const char16_t* id;
    } outcomes[] = {{RecoveryOutcome::none, u"none"},
                    {RecoveryOutcome::putBack, u"restore"},
                    {RecoveryOutcome::keep, u"keep"},
                    {RecoveryOutcome::oldFormat, u"old-format"},
                    {RecoveryOutcome::refused, u"refused"}};
    for (const auto& c : outcomes) {
        EXPECT_EQ(toText(c.outcome), QStringView(c.id));
        EXPECT_EQ(fromText<RecoveryOutcome>(c.id), c.outcome);
    }
    const struct {
        RecoveryAction action;
        const char16_t* id;
        const char16_t* text;
    } actions[] = {{RecoveryAction::restore, u"restore", u"還原"},
                   {RecoveryAction::keep, u"keep", u"保留"},
                   {RecoveryAction::remove, u"remove", u"移除"}};
    for (const auto& c : actions) {
        EXPECT_EQ(toText(c.action), QStringView(c.id));
        EXPECT_EQ(actionText(c.action), QStringView(c.text));
        EXPECT_EQ(fromText<RecoveryAction>(c.id), c.action);
    }
    for (const QString& other : {u""_s, u"Restore"_s, u"putBack"_s, u"還原"_s}) {
        EXPECT_FALSE(fromText<RecoveryOutcome>(other)) << other.toStdString();
        EXPECT_FALSE(fromText<RecoveryAction>(other)) << other.toStdString();
    }
}

}  // namespace
}  // namespace vantor
