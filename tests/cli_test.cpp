// quorvane-cli driven as a process: its output, messages and exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "generation/generate.h"

namespace quorvane {
namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& argument)
{
    std::string text = "'";
    for (char c : argument)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// Runs quorvane-cli with the arguments and the standard input given.
CliRun runCli(const std::vector<std::string>& arguments, const std::string& input = "")
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quorvane-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in", std::ios::binary) << input;
    std::string command = QUORVANE_CLI;
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " <" + quoted(folder / "in") + " >" + quoted(folder / "out") + " 2>" + quoted(folder / "err");
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(folder / "out"), readFile(folder / "err")};
    std::filesystem::remove_all(folder);
    return run;
}

// What the library gives for the text, as the command prints it.
std::string artOf(std::u32string_view text, std::string_view symbol = "\u2587")
{
    Generator generator;
    std::string art;
    for (const std::string& line : generator.generate(text, symbol).lines)
        art += line + "\n";
    return art;
}

TEST(Cli, PrintsTheArtOfTheJoinedArguments)
{
    const CliRun run = runCli({"中", "A"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, artOf(U"中 A"));
    EXPECT_EQ(run.err, "");
}

TEST(Cli, PrintsTwelveLinesOfEighteenCellsForTheTypicalRequest)
{
    const CliRun run = runCli({"中A"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, artOf(U"中A"));
    std::istringstream lines(run.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.size(), 18u * 3) << line;  // "▇" and "　" are 3 bytes each
    EXPECT_EQ(count, 12);
}

TEST(Cli, TakesSymbolAndBlank)
{
    const CliRun run = runCli({"-s", "#", "--blank=.", "--", "-A"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), 12u * (12 + 1));
    EXPECT_EQ(run.out.find_first_not_of("#.\n"), std::string::npos);
}

TEST(Cli, RendersEachLineOfStandardInputSeparatedByAnEmptyLine)
{
    const CliRun run = runCli({"--symbol", "#"}, "中\r\nAB\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, artOf(U"中", "#") + "\n" + artOf(U"AB", "#"));
    EXPECT_EQ(run.err, "");
}

TEST(Cli, ReportsRejectedTextsAndGoesOn)
{
    struct Case {
        std::string input;
        std::string expectedOut;
        std::string expectedErr;
    };
    const Case cases[] = {
        {"A\n\nB", artOf(U"A") + "\n" + artOf(U"B"), "请输入要生成点阵的字符串！\n"},
        {"ABCDEFGHIJKLM\nA\n", artOf(U"A"), "转换字符长度超出限制，请重试！\n"},
        {"\xD6\xD0\nA\n", artOf(U"A"), "输入的文字不是有效的 UTF-8 编码，已跳过。\n"},
        {"点阵文字生成器\n", "", "转换字符长度超出限制，请重试！\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli({}, c.input);
        EXPECT_EQ(run.status, 1) << c.input;
        EXPECT_EQ(run.out, c.expectedOut) << c.input;
        EXPECT_EQ(run.err, c.expectedErr) << c.input;
    }
}

TEST(Cli, EmptyArgumentIsRejected)
{
    const CliRun run = runCli({""});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "请输入要生成点阵的字符串！\n");
}

TEST(Cli, UsageErrorsExitWithTwo)
{
    const std::vector<std::string> usageErrors[] = {
        {"--bogus", "A"},
        {"-x"},
        {"--symbol"},
        {"--font", "/nonexistent/font.ttf", "A"},
        {"--font", "/", "A"},
        {"--font", "/dev/zero", "A"},
        {"--font", QUORVANE_TEST_FONTS "/no-head.otf", "A"},
        {"--font", QUORVANE_TEST_FONTS "/broken-glyph.ttf", "AB"},
    };
    for (const std::vector<std::string>& arguments : usageErrors) {
        const CliRun run = runCli(arguments);
        const std::string shown = testing::PrintToString(arguments);
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_NE(run.err, "") << shown;
    }
}

TEST(Cli, DrawsWithAnotherFontFile)
{
    Generator other(FontFace::fromFile(QUORVANE_OTHER_FONT));
    std::string expected;
    for (const std::string& line : other.generate(U"A", "#", ".").lines)
        expected += line + "\n";
    const CliRun run = runCli({"--font", QUORVANE_OTHER_FONT, "-s#", "--blank", ".", "A"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
}

TEST(Cli, HelpAndVersion)
{
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("用法：quorvane-cli"), std::string::npos);
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvane-cli 1.0.0\n");
}

}  // namespace
}  // namespace quorvane
