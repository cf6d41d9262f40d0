#include "base/temporary_folder.h"
#include "base/file_system.h"
#include "base_fixtures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QRegularExpression>
#include <memory>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;

// Every test has a temporary folder of its own as the user's temporary folder.
class TemporaryFolders : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(outer_.isValid());
        previous_ = qgetenv("TMPDIR");
        hadPrevious_ = qEnvironmentVariableIsSet("TMPDIR");
        temp = QDir(outer_.path()).canonicalPath();
        qputenv("TMPDIR", QFile::encodeName(temp));
        ASSERT_EQ(QDir::tempPath(), temp);
    }
    void TearDown() override {
        if (hadPrevious_) {
            qputenv("TMPDIR", previous_);
        } else {
            qunsetenv("TMPDIR");
        }
    }

    QStringList namesInTemp() const {
        QStringList names = fs::listNames(temp);
        names.sort();
        return names;
    }

    QString temp;

private:
    QTemporaryDir outer_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

TEST_F(TemporaryFolders, NamedByPrefixAndUuidPrivateAndRemovedWithItsContent) {
    test::writeBytes(temp + u"/kept-outside/file"_s, "kept");
    QString path;
    {
        const TemporaryFolder folder(u"vantor-stage-"_s);
        path = folder.path();
        EXPECT_TRUE(
            QRegularExpression(
                u"\\A"_s + QRegularExpression::escape(temp) +
                u"/vantor-stage-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\z"_s)
                .match(path)
                .hasMatch())
            << path;
        const auto made = fs::lstatPath(path);
        ASSERT_TRUE(made);
        EXPECT_TRUE(S_ISDIR(made->st_mode));
        EXPECT_EQ(made->st_mode & 07777, 0700u);
        // Only the finished folder is seen, under its own name.
        EXPECT_EQ(namesInTemp(), (QStringList{u"kept-outside"_s, fs::lastComponent(path)}));

        test::writeBytes(path + u"/a/b/file"_s, "x");
        test::makePipe(path + u"/a/pipe"_s);
        test::makeLink(temp + u"/kept-outside"_s, path + u"/a/link"_s);
        ASSERT_EQ(::chmod(QFile::encodeName(path + u"/a/b"_s).constData(), 0500), 0);

        // A second folder of the prefix leaves the first, which is in use, alone.
        const TemporaryFolder second(u"vantor-stage-"_s);
        EXPECT_NE(second.path(), path);
        EXPECT_TRUE(fs::present(path + u"/a/b/file"_s));
    }
    if (::geteuid() != 0) {
        // A folder the owner made read-only keeps its content: the failure is ignored.
        EXPECT_TRUE(fs::present(path + u"/a/b/file"_s));
        ::chmod(QFile::encodeName(path + u"/a/b"_s).constData(), 0700);
        removeQuietly(path);
    }
    EXPECT_FALSE(fs::present(path));
    EXPECT_EQ(namesInTemp(), QStringList{u"kept-outside"_s});
    EXPECT_EQ(fs::readFile(temp + u"/kept-outside/file"_s), "kept");
}

TEST_F(TemporaryFolders, CreationFailureGivesTheSystemTextAndLeavesNothing) {
    // The temporary folder is a file: nothing can be made inside it.
    const QString file = temp + u"/not-a-folder"_s;
    test::writeBytes(file, "x");
    qputenv("TMPDIR", QFile::encodeName(file));
    ASSERT_EQ(QDir::tempPath(), file);
    const std::optional<QString> failure =
        failureOf([] { const TemporaryFolder folder(u"vantor-"_s); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(file + u"/.vantor-"_s)) << *failure;
    EXPECT_TRUE(failure->endsWith(u": Not a directory"_s)) << *failure;
    EXPECT_EQ(fs::readFile(file), "x");
}

// A folder left by a process that is gone has no lock: the next folder of that prefix, or
// removeAbandoned(), removes it. Folders in use, of other prefixes or that are not folders stay.
TEST_F(TemporaryFolders, AbandonedFoldersAreRemovedAndFoldersInUseStay) {
    // A process that made its folder and ended without cleaning up.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        try {
            const auto* folder = new TemporaryFolder(u"vantor-stage-"_s);  // never destroyed
            const QByteArray path = QFile::encodeName(folder->path());
            const bool sent =
                ::write(report[1], path.constData(), size_t(path.size())) == path.size();
            ::_exit(sent ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    ::close(report[1]);
    char buffer[4096];
    const ssize_t n = ::read(report[0], buffer, sizeof buffer);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(n, 0);
    const QString abandoned = QFile::decodeName(QByteArray(buffer, n));
    test::writeBytes(abandoned + u"/left/over"_s, "x");
    ASSERT_TRUE(fs::isDirectory(abandoned));

    // What removeAbandoned() must leave alone.
    const auto inUse = std::make_unique<TemporaryFolder>(u"vantor-stage-"_s);
    test::makeFolder(temp + u"/other-prefix"_s);
    test::writeBytes(temp + u"/vantor-stage-file"_s, "x");
    test::makeFolder(temp + u"/target"_s);
    test::makeLink(temp + u"/target"_s, temp + u"/vantor-stage-link"_s);

    TemporaryFolder::removeAbandoned(u"vantor-stage-"_s);
    EXPECT_FALSE(fs::present(abandoned));
    EXPECT_TRUE(fs::isDirectory(inUse->path()));
    EXPECT_TRUE(fs::isDirectory(temp + u"/other-prefix"_s));
    EXPECT_TRUE(fs::present(temp + u"/vantor-stage-file"_s));
    EXPECT_TRUE(fs::isSymlink(temp + u"/vantor-stage-link"_s));
    EXPECT_TRUE(fs::isDirectory(temp + u"/target"_s));

    // A folder of the prefix that nobody locks goes when the next folder of the prefix is made.
    test::makeFolder(temp + u"/vantor-stage-unlocked"_s);
    const TemporaryFolder next(u"vantor-stage-"_s);
    EXPECT_TRUE(fs::isDirectory(next.path()));
    EXPECT_TRUE(fs::isDirectory(inUse->path()));
    EXPECT_FALSE(fs::present(temp + u"/vantor-stage-unlocked"_s));
}

TEST_F(TemporaryFolders, RemoveQuietlyIgnoresWhatIsNotThere) {
    removeQuietly(temp + u"/missing"_s);
    test::writeBytes(temp + u"/tree/a/b"_s, "x");
    removeQuietly(temp + u"/tree"_s);
    EXPECT_TRUE(namesInTemp().isEmpty());
}

}  // namespace
}  // namespace vantor
