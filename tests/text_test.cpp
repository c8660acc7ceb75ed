// SPDX-License-Identifier: GPL-2.0-or-later
// Measuring and decoding the input text.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "generation/byte_length.h"
#include "generation/quorvane.h"
#include "generation/utf8.h"
#include "tests/iconv_cp936.h"

namespace quorvane {
namespace {

TEST(ByteLength, CountsAsCp936StoresTheText)
{
    struct Case {
        std::u32string text;
        int bytes;
    };
    const Case cases[] = {
        {U"", 0},
        {U" ", 1},
        {U"ABCDEFGHIJKL", 12},
        {U"中", 2},
        {U"中A", 3},
        {U"点阵文字生成", 12},
        {U"\u3000", 2},       // the ideographic space is full-width
        {U"\uFF01", 2},       // full-width exclamation mark
        {U"\u00B7", 2},       // middle dot: a full-width symbol in GB2312
        {U"\u9F98", 2},       // 龘, outside GB2312 but in CP936
        {U"é", 2},            // a pinyin letter of GBK
        {U"ñ", 1},            // not in CP936: stored as "?"
        {U"\u06DE", 2},       // ۞: not in CP936, but drawn a full em wide
        {U"\u30FB", 2},       // ・: GB2312's A1A4 as iconv reads it, drawn as CP936's U+00B7
        {U"😀", 1},
        {U"a😀中b", 5},        // an unencodable character in the middle
        {U"\u20AC", 1},       // the euro sign is the single byte 0x80
        {std::u32string(1, U'\0'), 1},
        {std::u32string(300, U'中'), 600},  // a long text, counted to its end without a limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp936Bytes(c.text), c.bytes) << encodeUtf8(c.text);
}

// The public count takes UTF-8, whole, and refuses what is not UTF-8.
TEST(ByteLength, Cp936LengthOfUtf8)
{
    EXPECT_EQ(cp936Length(""), 0);
    EXPECT_EQ(cp936Length("中A"), 3);
    EXPECT_EQ(cp936Length(encodeUtf8(std::u32string(10000, U'中'))), 20000);
    EXPECT_EQ(cp936Length("\xED\xA0\x80" "A"), std::nullopt);  // a lone surrogate
    EXPECT_EQ(cp936Length("中\xE4\xB8"), std::nullopt);      // cut short
}

// The table the library measures with is written from glibc's iconv at build
// time; here every code point is converted again and compared, with the
// table and with what the library counts (which takes ASCII and the
// ideographs without the table, and counts the FullWidthAdditions 2).
TEST(ByteLength, AgreesWithIconvOnEveryCodePoint)
{
    IconvCp936 iconv;
    ASSERT_TRUE(iconv.opened());
    int mismatches = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // glibc drops the tag characters (U+E0000 to U+E007F) without a
        // byte; they are not in CP936 and draw as a box, so count 1 as well.
        const int stored = iconv.bytesOf(c);
        const int expected = stored > 0 ? stored : 1;
        const bool added = std::ranges::find(FullWidthAdditions, c) != std::end(FullWidthAdditions);
        if (((isCp936DoubleByte(c) ? 2 : 1) != expected || cp936Bytes(c) != (added ? 2 : expected)) &&
            ++mismatches <= 10)
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": iconv gives " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Utf8, DecodesValidText)
{
    EXPECT_EQ(decodeUtf8("中A"), U"中A");
    EXPECT_EQ(decodeUtf8(""), U"");
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U"😀");
    EXPECT_EQ(decodeUtf8(std::string("a\0b", 3)), std::u32string(U"a\0b", 3));
}

TEST(Utf8, RejectsMalformedBytes)
{
    const std::string malformed[] = {
        "\xE4\xB8",          // truncated 中
        "\xB8\xAD",          // continuation bytes without a lead
        "\xC0\xAF",          // overlong "/"
        "\xE0\x80\xAF",      // overlong "/"
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xFF",
        "\xD6\xD0",          // 中 in GBK, not UTF-8
        "ok\xE4\xB8",        // valid start, broken end
    };
    for (const std::string& bytes : malformed)
        EXPECT_FALSE(decodeUtf8(bytes).has_value()) << testing::PrintToString(bytes);
}

TEST(Utf8, EncodingRoundTrips)
{
    const std::u32string text = U"A\u00E9\u4E2D\U0001F600\u3000";
    EXPECT_EQ(decodeUtf8(encodeUtf8(text)), text);
}

}  // namespace
}  // namespace quorvane
