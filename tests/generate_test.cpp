// The generate command: limits, messages and the art it gives.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "generation/generate.h"
#include "generation/utf8.h"

namespace quorvane {
namespace {

// Splits a line made of "#" and "." cells back into ink flags.
std::vector<int> cellsOf(const std::string& line)
{
    std::vector<int> cells;
    for (char c : line)
        cells.push_back(c == '#' ? 1 : 0);
    return cells;
}

class GenerateTest : public testing::Test {
protected:
    Generator generator;
};

TEST_F(GenerateTest, LimitsTheByteLength)
{
    struct Case {
        std::u32string text;
        Outcome outcome;
        std::size_t cellsPerLine;
    };
    const Case cases[] = {
        {U"", Outcome::Empty, 0},
        {U"ABCDEFGHIJKL", Outcome::Generated, 72},
        {U"ABCDEFGHIJKLM", Outcome::TooLong, 0},
        {U"点阵文字生成", Outcome::Generated, 72},
        {U"点阵文字生成器", Outcome::TooLong, 0},
        {U"中A", Outcome::Generated, 18},
        {U" ", Outcome::Generated, 6},
        {U"中文字ABCDEF", Outcome::Generated, 72},
        {U"中文字ABCDEFG", Outcome::TooLong, 0},
        {U"ñ", Outcome::Generated, 6},  // not in CP936: one byte, drawn as the font's box
    };
    for (const Case& c : cases) {
        const Generation generation = generator.generate(c.text, "#", ".");
        EXPECT_EQ(generation.outcome, c.outcome) << encodeUtf8(c.text);
        for (const std::string& line : generation.lines)
            EXPECT_EQ(line.size(), c.cellsPerLine) << encodeUtf8(c.text);
    }
}

// Any text past the limit is too long, judged from its first characters:
// here a text of 2^32 characters whose memory ends after the first 1024.
TEST_F(GenerateTest, JudgesALongTextFromItsStart)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    void* memory = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    ASSERT_EQ(::mprotect(static_cast<char*>(memory) + page, page, PROT_NONE), 0);
    auto* characters = static_cast<char32_t*>(memory);
    std::fill_n(characters, page / sizeof(char32_t), U'中');
    const std::u32string_view text(characters, std::size_t{1} << 32);
    EXPECT_EQ(generator.generate(text, "#", ".").outcome, Outcome::TooLong);
    ::munmap(memory, 2 * page);
}

TEST_F(GenerateTest, NamesTheCharactersTheFontLacks)
{
    struct Case {
        std::u32string text;
        std::u32string missing;
    };
    const Case cases[] = {
        {U"中A", U""},
        {U"A한😀한ñ", U"한😀ñ"},        // each once, in order
        {U"\t一", U"\t"},
        {U"한ABCDEFGHIJKL", U""},      // rejected as too long: nothing drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(generator.generate(c.text, "#", ".").missing, c.missing) << encodeUtf8(c.text);
}

TEST(MissingCharactersNote, ShowsEachCharacterWithItsCodePoint)
{
    EXPECT_EQ(missingCharactersNote(U"한😀"), "字体中没有这些字符：한（U+D55C）、😀（U+1F600）");
    // Control characters would move the cursor or ring: code point only.
    EXPECT_EQ(missingCharactersNote(U"\t\u0085ñ"), "字体中没有这些字符：U+0009、U+0085、ñ（U+00F1）");
}

TEST(Message, QuotesTheToolsTexts)
{
    EXPECT_EQ(message(Outcome::Empty), "请输入要生成点阵的字符串！");
    EXPECT_EQ(message(Outcome::TooLong), "转换字符长度超出限制，请重试！");
    EXPECT_EQ(message(Outcome::Generated), "已生成!");
}

TEST_F(GenerateTest, LinesShowTheSampledGrid)
{
    const Generation generation = generator.generate(U"中A", "#", ".");
    ASSERT_EQ(generation.outcome, Outcome::Generated);
    const DotGrid& grid = generator.grid();
    int ink = 0;
    for (int row = 0; row < GridRows; ++row) {
        const std::vector<int> cells = cellsOf(generation.lines[row]);
        ASSERT_EQ(cells.size(), 18u);
        for (int column = 0; column < 18; ++column) {
            EXPECT_EQ(cells[column], grid.at(row, column)) << row << ", " << column;
            ink += cells[column];
        }
    }
    EXPECT_GT(ink, 20);
}

TEST_F(GenerateTest, DefaultBlankIsTheIdeographicSpace)
{
    const Generation generation = generator.generate(U" ", "▇");
    ASSERT_EQ(generation.outcome, Outcome::Generated);
    for (const std::string& line : generation.lines)
        EXPECT_EQ(line, "\u3000\u3000\u3000\u3000\u3000\u3000");
}

TEST_F(GenerateTest, RejectionLeavesTheGridAsItWas)
{
    generator.generate(U"中", "#");
    const DotGrid before = generator.grid();
    for (const std::u32string& text : {std::u32string(), std::u32string(U"点阵文字生成器")}) {
        const Generation generation = generator.generate(text, "#");
        EXPECT_NE(generation.outcome, Outcome::Generated);
        EXPECT_EQ(generator.grid().cells, before.cells);
        for (const std::string& line : generation.lines)
            EXPECT_TRUE(line.empty());
    }
}

TEST_F(GenerateTest, DrawsWithTheGivenFont)
{
    // A font whose glyphs do not sit on the 10-pixel grid gives other art:
    // the generator must really draw with the font it was given.
    Generator other(FontFace::fromFile(QUORVANE_OTHER_FONT));
    const Generation ours = generator.generate(U"A", "#", ".");
    const Generation theirs = other.generate(U"A", "#", ".");
    EXPECT_NE(ours.lines, theirs.lines);
}

}  // namespace
}  // namespace quorvane
