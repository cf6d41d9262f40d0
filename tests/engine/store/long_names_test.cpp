#include "engine/store/safe_files.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using test::TempHome;

// The temporary file beside a target has a short name of fixed length, so that
// a target whose name alone nearly fills the 255-byte limit can still be
// written.
TEST(FileWriter, WritesNamesUpToTheFileSystemLimit) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString ascii(255, u'a');
    const QString chinese = QString(85, QChar(0x6a94));  // 85 × 3 bytes = 255 bytes in UTF-8
    for (const QString& name : {ascii, QString(230, u'b'), chinese}) {
        const QString target = home / (QStringLiteral(".vantor/long/") + name);
        core.write(QByteArrayLiteral("x"), target);
        EXPECT_EQ(test::readBytes(target), QByteArrayLiteral("x"));
    }
    EXPECT_EQ(test::entries(home / QStringLiteral(".vantor/long")).size(), 3);
}

TEST(FileWriter, TemporaryNamesAreRecognisedAndNothingElseIs) {
    EXPECT_TRUE(isWriterTemporary(u".vantor-tmp-0123456789abcdef"));
    for (const char16_t* other : {u".vantor-tmp-0123456789abcde", u".vantor-tmp-0123456789abcdef0",
                                  u".vantor-tmp-0123456789ABCDEF", u"vantor-tmp-0123456789abcdef",
                                  u".auth.json.tmp-0123", u"auth.json", u".vantor-tmp-"}) {
        EXPECT_FALSE(isWriterTemporary(QStringView(other)))
            << QString::fromUtf16(other).toStdString();
    }
}

}  // namespace
}  // namespace vantor
