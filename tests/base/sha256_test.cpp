/*
 * Checks the digest of bytes in memory and the digest of a file against each other. Known vectors
 * anchor sha256Hex first; sha256HexOfFile then has to match the same vectors and, for sizes
 * without a known digest, the result of sha256Hex on the same bytes. The last test covers paths
 * that give no digest. Files, links and pipes are made in a Scratch folder that each such test
 * creates for itself.
 */
#include "base/sha256.h"
#include "base_fixtures.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;
using test::Scratch;

// The test vectors of FIPS 180-2 and the digest of the empty text.
struct Vector {
    QByteArray data;
    QString digest;
};
// The order matters: the link test below takes entry 1 as the digest of "abc".
const Vector kVectors[] = {
    {{}, u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s},
    {"abc", u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     u"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"_s},
    {QByteArray(1'000'000, 'a'),
     u"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"_s},
};

TEST(Sha256, KnownVectorsInLowerCaseHex) {
    for (const Vector& vector : kVectors) {
        SCOPED_TRACE(vector.data.size());
        EXPECT_EQ(sha256Hex(vector.data), vector.digest);
    }
}

// Files of the known vectors and files read in several pieces, hashed in an order that makes
// the reading buffer grow and then serve smaller files again.
TEST(Sha256, FileDigestEqualsTheDigestOfItsBytes) {
    Scratch scratch;
    int number = 0;
    for (const Vector& vector : kVectors) {
        const QString path = scratch / QString::number(++number);
        test::writeBytes(path, vector.data);
        EXPECT_EQ(sha256HexOfFile(path), vector.digest) << path;
    }
    QByteArray large(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i) {
        // The byte depends on its position, for example 131 at index 8 and 147 at index 9, so
        // pieces that are lost or shifted change the digest. The loop fills the whole array, which
        // starts uninitialized.
        large[i] = char((i * 131) >> 3);
    }
    const QString path = scratch / u"large"_s;
    // The sizes lie on and around likely piece limits: exactly 1 MiB, one byte less, and one byte
    // more than 4096. Each round rewrites the same path, so writeBytes has to replace the old
    // content, or a shorter size would hash leftovers.
    for (const qsizetype size : {large.size(), qsizetype(1 << 20), qsizetype(1 << 20) - 1,
                                 qsizetype(4097), qsizetype(3), large.size() - 1}) {
        SCOPED_TRACE(size);
        test::writeBytes(path, large.left(size));
        EXPECT_EQ(sha256HexOfFile(path), sha256Hex(large.left(size)));
    }
}

TEST(Sha256, FileFailuresGiveTheSystemTextOrRefuseSpecialFiles) {
    Scratch scratch;
    test::makePipe(scratch / u"pipe"_s);
    test::writeBytes(scratch / u"file"_s, "abc");
    test::makeLink(scratch / u"file"_s, scratch / u"link"_s);
    // A link to a regular file is followed, so refusal depends on what the path leads to.
    EXPECT_EQ(sha256HexOfFile(scratch / u"link"_s), kVectors[1].digest);
    const struct {
        QString path;
        QString failure;
    } rows[] = {
        {scratch / u"missing"_s, scratch / u"missing: No such file or directory"_s},
        {scratch / u"file/below"_s, scratch / u"file/below: Not a directory"_s},
        // A pipe without a writer does not hold the caller.
        {scratch / u"pipe"_s, u"不是一般檔案，未讀取："_s + scratch / u"pipe"_s},
        {scratch.path(), u"不是一般檔案，未讀取："_s + scratch.path()},
        {u"/dev/zero"_s, u"不是一般檔案，未讀取：/dev/zero"_s},
    };
    // Refusal has to come before reading: /dev/zero has no end, so hashing it would never return.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(failureOf([&] { sha256HexOfFile(row.path); }), row.failure);
    }
}

}  // namespace
}  // namespace vantor
