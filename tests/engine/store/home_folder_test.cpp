#include "engine/store/home_folder.h"
#include "support/failure_of.h"

#include <gtest/gtest.h>

// The home folder comes from HOME when it is absolute, else from the password
// database; never from Qt's fallback "/". Both inputs are given here: no test
// reaches the real home.
namespace vantor {
namespace {

TEST(HomeFolder, AbsoluteHomeFirstThenThePasswordDatabaseThenAClearFailure) {
    const std::optional<QByteArray> none;
    struct Case {
        const char* name;
        std::optional<QByteArray> home;
        std::optional<QByteArray> entry;
        const char* expected;  // nullptr: refused
    };
    const Case cases[] = {
        {"absolute HOME wins", QByteArray("/home/ann"), QByteArray("/home/other"), "/home/ann"},
        {"HOME without an entry", QByteArray("/srv/ann"), none, "/srv/ann"},
        {"empty HOME", QByteArray(""), QByteArray("/home/ann"), "/home/ann"},
        {"unset HOME", none, QByteArray("/home/ann"), "/home/ann"},
        {"relative HOME", QByteArray("ann"), QByteArray("/home/ann"), "/home/ann"},
        {"dot HOME", QByteArray("."), QByteArray("/home/ann"), "/home/ann"},
        {"neither", QByteArray(""), none, nullptr},
        {"relative entry", none, QByteArray("home/ann"), nullptr},
        {"empty entry", QByteArray("x"), QByteArray(""), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected != nullptr) {
            EXPECT_EQ(resolveHomeFolder(c.home, c.entry), QString::fromUtf8(c.expected));
        } else {
            EXPECT_EQ(test::failureOf([&] { resolveHomeFolder(c.home, c.entry); }),
                      QStringLiteral("找不到使用者的家目錄：HOME 不是絕對路徑，使用者資料庫也沒有"
                                     "記錄，未進行任何操作。"));
        }
    }
}

}  // namespace
}  // namespace vantor
