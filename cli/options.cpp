// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/options.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <limits>

#include "cli/messages.h"
#include "generation/quorvane.h"

namespace quorvane::cli {

namespace {

// How the messages give the values a number may take: "2 到 12".
std::string range(int first, int last)
{
    return std::to_string(first) + " 到 " + std::to_string(last);
}

}  // namespace

std::string usage()
{
    // The raw string is broken off where a range is printed, so the help shows the same constants
    // for --wrap and --cell that takeValue checks against. The other limits in it are plain text
    // and do not follow a change in the code.
    return R"(用法：quorvane-cli [选项] [文字…]
把文字画成 12 × 12（或 16 × 16）点阵字符画：字体有笔画的点写成符号，没有的写成全角空格。
文字最多 6 个汉字或 12 个英文字母（按 GBK 编码计 12 个字节）；用 --wrap 或 --vertical 时不限长度。
给出多个文字参数时，以空格连成一段文字；没有文字参数时，标准输入的每一行是一段文字，逐行生成，
各段之间空一行。

选项：
  -s, --symbol 符号   有笔画的点所用的文字（默认 "▇"；可为空或多个字符，须是 UTF-8，最多 64 个字节，
                      不能含换行符、回车符或制表符）
      --blank 文字    没有笔画的点所用的文字（默认全角空格 "　"；限制同 -s）
      --font 文件     改用这个字体文件绘制（默认用内置点阵字体；开始时整个读入）：TrueType、OpenType、
                      Type 1 等轮廓字体，或 BDF、PCF（也可是 .pcf.gz）点阵字体；点阵字体取它与 --size
                      同样大小（12 或 16 像素）的点阵，一个像素一个点，带这样点阵的轮廓字体也取这个点阵；
                      轮廓字体按同样大小带微调（hinting）绘制成单色点阵，一个像素一个点，细笔画不会丢失。
                      字体集合（.ttc、.otc）写成 文件:N，取第 N 个字体（从 0 数起，默认 0）
      --size 12|16    点阵的大小：12（默认）或 16。16 用内置的 16 像素点阵字体，每行 16 个点，汉字
                      16 × 16，ASCII 字符 8 × 16；字数限制不变
      --style 样式    内置点阵字体的样式：song（宋体，默认，12 或 16 像素）、bold-song（粗宋，16 像素）、
                      fangsong（仿宋，16 像素）。粗宋和仿宋的 GB2312 字符取自中国科学院软件研究所的点阵
                      字体，其余字符用默认的 16 像素字体绘制，每段文字在标准错误上列出一次这些字符。
                      不给 --size 时用样式的大小；样式没有 --size 给的大小时是用法错误。不能与 --font 同用
      --vertical      竖排：每个字符一块，自上而下排列（适合手机聊天窗口）
      --wrap N        每 N 个字节（)" + range(MinWrapBytes, MaxByteLength) + R"(，按 GBK 计）换一行横幅，横幅之间空一行
  -w, --width 列数    每行最多占这么多终端列：像 --wrap 一样不限长度、横幅之间空一行，但按宽度在字符
                      之间断开（比这更宽的一个字符单独成一个横幅）；与 --wrap 同用时两个限制都遵守。
                      text 格式里 ASCII 字符占 1 列，其他字符（全角空格、▇ 等）占 2 列；ansi 和图片
                      每个点占 2 列。不给 -w、--wrap、--vertical 时，写到终端的文字按终端的宽度断开
                      （取自终端，其次取环境变量 COLUMNS；TERM 未设置、为空或为 dumb 时不断开）；
                      12 个字节的限制不变。-w 再大，每个横幅也最多 12 个字节（--wrap N 时 N 个）
      --invert        反色：有笔画的点写成空白，没有的写成符号
      --crop          裁掉每个横幅（竖排时每块）上下左右在所有行里都没有笔画的行和列，在反色之前裁；
                      没有笔画的横幅（如空格）只剩一个空行
      --format 格式   text：聊天可用的文字行；ansi：终端显示（每个点两列宽，任何终端都对齐）；
                      svg、png：图片。写到 -o 文件时默认按扩展名（.png、.svg，其他为 text）；
                      标准输出是能显示转义序列的终端且没给 -s、--blank 时默认 ansi，否则 text
  -o, --output 文件   写到这个文件：先写同目录下的临时文件，完成后改名替换，保留原文件的权限、所有者、
                      ACL 和扩展属性；失败、被中断或没有生成任何文字时原文件不变；符号链接替换其指向的
                      文件。文件可写而不能替换（所在文件夹不可写、挂载点），或替换会让它换了所有者或
                      所属组时，生成完毕后直接写入原文件并在标准错误上说明：先为点阵预留磁盘空间（文件
                      系统不能预留时先把原内容备份到 $TMPDIR），磁盘满时原文件不变；写入期间收到的终止
                      信号等写完再生效，但写入中途被强制结束（SIGKILL）或断电会留下不完整的文件。
                      /dev/stdout、/dev/stderr、/dev/fd/N、管道、终端、/dev/null 等直接写入，像 > 一样。
                      不能写 .jpg、.gif、.webp、.bmp、.tif、.svgz、.ppm、.tga 等图片，也不能写只能追加的
                      文件或只读的描述符（用法错误）
  -c, --copy          同时把文字行（与管道得到的相同）复制到剪贴板：用 wl-copy、xclip 或 xsel，
                      都没有时通过终端（OSC 52）；终端里照常显示点阵。剪贴板程序 5 秒内没有完成
                      （显示没有回应）时结束它，退出状态 3
      --cell 像素     图片中每个点的边长（)" + range(1, MaxCellPixels) + R"(，默认 10）
      --fg #RRGGBB    图片中笔画的颜色（默认 #000000）
      --bg #RRGGBB    图片的底色（默认 #FFFFFF）
  -h, --help          显示本帮助并退出
      --version       显示版本、版权和许可并退出
      --list-symbols  列出窗口"特殊符号"列表里的符号并退出：每行一个符号、它的码位和它配空白贴出后在哪里
                      对齐（如 "▇ U+2587 chinese-fonts 只在中文字体里对齐"），重复的和空的列表项不列出
      --list-styles   列出 --style 的样式并退出：每行一个样式的名字、中文名、大小和字形的来源
  --                  其后的参数都是文字

在终端里默认显示 ansi 格式：反显的格子，复制粘贴出来是空白。要把聊天可用的文字行放到剪贴板：
  quorvane-cli -c 点阵
或用管道：
  quorvane-cli 点阵 | xclip -selection clipboard     （X11）
  quorvane-cli 点阵 | wl-copy                        （Wayland）
PNG 图片不写到终端：用 -o 文件.png 或重定向标准输出。
环境变量 TERM 未设置、为空或为 dumb，或 NO_COLOR 已设置且不为空时，终端里也默认输出 text。
标准输入开头的 UTF-8 字节顺序标记（BOM）会被跳过。

-s 和 --blank 给的文字贴出后不是在各种字体里都对齐时（如 -s '#'），在标准错误上提示一行，并列出在各种
字体里都对齐的预设符号；字符画照常输出。默认的 "▇" 配全角空格只在中文字体里对齐，不提示。

字体里没有的字符画成字体的 .notdef 字形（内置字体中是一个方框），每段文字在标准错误上列出一次
这些字符；字符画照常输出，退出状态仍为 0。

标准输入的每一行一读到就生成并输出（终端、停顿的管道），不必等输入结束。

退出状态：0 全部生成；1 有文字被拒绝（空的、过长或不是 UTF-8）或标准输入为空；2 用法错误、选项的值不对、
字体无法加载或 -o 文件无法写入；3 读取标准输入、写入输出或复制到剪贴板失败（如磁盘已满），或内存不足。
读输出的管道断开时，像其他命令一样被 SIGPIPE 结束（shell 里是 141）；SIGPIPE 被忽略时退出状态 3。
)";
}

namespace {

// Only the name is folded to lower case, so the ending must be given in lower case: "A.PNG" ends
// with ".png", but nothing ends with ".PNG". The size test comes first because name.end() -
// ending.size() would otherwise point before the name.
bool endsWithNoCase(std::string_view name, std::string_view ending)
{
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - ending.size(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// A whole decimal number from first to last, or nothing.
std::optional<int> numberIn(std::string_view text, int first, int last)
{
    int value = 0;
    // from_chars takes no leading blank or plus sign, and stops at the first character that is no
    // digit: "12x" leaves the end short and is refused, as are an empty text and a number too
    // large for an int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < first || value > last)
        return std::nullopt;
    return value;
}

}  // namespace

// Shared by -w and the COLUMNS variable. Zero is refused, which leaves 0 free to stand for "no
// width" in terminalColumns and in the layout's maxColumns.
std::optional<int> parseColumns(std::string_view text)
{
    return numberIn(text, 1, std::numeric_limits<int>::max());
}

namespace {

// The option getopt_long just refused, as the user wrote it. A short option
// may sit inside a group such as -xh, where the argument getopt is at is
// not the option; getopt names it in optopt. A long one is named by its
// whole argument, up to any "=value".
std::string offendingOption(char* argv[])
{
    // After refusing a long option getopt_long has already stepped past it, so it is found one
    // before optind.
    const std::string_view argument = argv[optind - 1];
    // optopt alone does not tell the two kinds apart: getopt_long also sets it for a long option
    // whose value is missing or unwanted, and a code such as BlankOption (256) is no letter.
    if (optopt != 0 && !argument.starts_with("--"))
        return {'-', static_cast<char>(optopt)};
    // "--crop=1" is named as "--crop"; without a '=' find gives npos and the whole argument is
    // kept.
    return std::string(argument.substr(0, argument.find('=')));
}

// Why getopt_long refused a long option: one that takes no value given one,
// an abbreviation of several, or a name it does not know.
std::string refusedLongOption(const std::string& written, const option* longOptions)
{
    // For a known option given a value it does not take, getopt_long leaves that option's code in
    // optopt; for an unknown or ambiguous name it leaves 0.
    if (optopt != 0)
        return "选项 " + written + " 不接受参数";
    std::string candidates;
    // The table's last row has a null name, which ends the loop. The two dashes are cut off before
    // comparing: "--li" collects --list-symbols and --list-styles.
    for (const option* known = longOptions; known->name; ++known)
        if (std::string_view(known->name).starts_with(std::string_view(written).substr(2)))
            candidates += std::string(candidates.empty() ? "" : "、") + "--" + known->name;
    // The separator is there only when two or more names matched, so finding it means the
    // abbreviation is ambiguous.
    if (candidates.find("、") != std::string::npos)
        return "选项 " + written + " 有歧义，可以是 " + candidates;
    return "未知选项 " + written;
}

// The text of a cell, as the library takes it.
bool takeCellText(std::string_view option, std::string_view value, std::string& cell, std::string& problem)
{
    // A refused value leaves the cell as it was.
    if (std::optional<std::string> refused = cellTextProblem(std::string(option) + " 的值", value))
        problem = std::move(*refused);
    else
        cell = value;
    // Success is read off `problem`, so the caller must hand it in empty, as read does with a
    // fresh `reason`.
    return problem.empty();
}

// What getopt_long gives for the options that have no short letter: values
// past every character, so that none can be taken for a short option (which
// getopt_long gives as its letter).
enum LongOnlyOption {
    BlankOption = UCHAR_MAX + 1,
    FontOption,
    SizeOption,
    VersionOption,
    VerticalOption,
    WrapOption,
    InvertOption,
    CropOption,
    ListSymbolsOption,
    StyleOption,
    ListStylesOption,
    FormatOption,
    CellOption,
    FgOption,
    BgOption,
};

// Tells what the option's value must be, and the value given; gives false.
bool refuse(const std::string& rule, std::string_view value, std::string& problem)
{
    problem = rule + "，而不是 \"" + std::string(value) + "\"";
    return false;
}

// FILE, or FILE:N for font N of a collection, counted from 0. A name that
// is an existing file is taken whole, so that a file whose own name ends in
// a colon and digits opens as before; so is a name whose part before its
// last colon is no file.
bool takeFontFile(std::string_view value, Options& options, std::string& problem)
{
    // The last colon counts, so a path with colons in its folders can still carry a number. With
    // no colon, npos makes `file` the whole value.
    const std::size_t colon = value.rfind(':');
    const std::string file(value.substr(0, colon));
    // With a.ttc on disk and no file called "a.ttc:1", the value "a.ttc:1" gets past this test and
    // becomes file a.ttc, font 1. The name is copied to a string because access needs a NUL at its
    // end.
    if (colon == std::string_view::npos || ::access(std::string(value).c_str(), F_OK) == 0 ||
        ::access(file.c_str(), F_OK) != 0) {
        options.fontFile = value;
        return true;
    }
    const std::string_view face = value.substr(colon + 1);
    // The digit test is stricter than numberIn, which would take "-0" as 0. An empty number, as in
    // "a.ttc:", passes all_of but then fails in numberIn, so it is refused too.
    const std::optional<int> index = std::ranges::all_of(face, [](char c) { return c >= '0' && c <= '9'; })
                                         ? numberIn(face, 0, std::numeric_limits<int>::max())
                                         : std::nullopt;
    if (!index)
        return refuse("--font 文件:N 中的 N 须是集合里字体的编号（从 0 数起）", value, problem);
    options.fontFile = file;
    options.fontFace = *index;
    return true;
}

// -w's columns: a positive whole number, that an int holds.
bool takeWidth(std::string_view value, Options& options, std::string& problem)
{
    if (const std::optional<int> columns = parseColumns(value)) {
        // Fitting a width cuts a text of any length into banners, as --wrap does.
        options.layout.arrangement = Arrangement::Wrapped;
        // wrapBytes is left alone here, as the --wrap case leaves maxColumns alone, so both limits
        // hold when both options are given, in either order.
        options.layout.maxColumns = *columns;
        return true;
    }
    // The value is already refused; it is read again in a wider type just to choose the message.
    // "3000000000" fits a long long but no int, and a 30-digit number gives result_out_of_range
    // with `end` still past the last digit: both are told as too large. "0", "-5" and "8x" get the
    // general message.
    long long columns = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), columns);
    if (end == value.data() + value.size() && !value.empty() && value.front() != '-' &&
        (error == std::errc::result_out_of_range || columns > std::numeric_limits<int>::max()))
        return refuse("-w 的值太大（最大为 " + std::to_string(std::numeric_limits<int>::max()) + "）", value, problem);
    return refuse("-w 的值须是正整数（终端的列数）", value, problem);
}

// "song、bold-song、fangsong".
std::string styleNames()
{
    std::string names;
    for (const StyleDescription& style : builtInStyles())
        names += (names.empty() ? "" : "、") + std::string(style.name);
    return names;
}

// "song 有 12、16 像素，bold-song 有 16 像素，fangsong 有 16 像素".
std::string stylesWithSizes()
{
    std::string told;
    for (const StyleDescription& style : builtInStyles())
        told += (told.empty() ? "" : "，") + std::string(style.name) + " 有 " + sizeList(style) + " 像素";
    return told;
}

// Reads one option's value into the options; false (with the reason in
// `problem`) when the value is wrong.
bool takeValue(int option, std::string_view value, Options& options, std::string& problem)
{
    // The cases give true without touching `problem` and false after filling it. Values are stored
    // as they are read, so a repeated option overrides its earlier value; what options mean
    // together is left to conflictBetween.
    switch (option) {
    case FontOption:
        return takeFontFile(value, options, problem);
    case WrapOption:
        if (const std::optional<int> bytes = numberIn(value, MinWrapBytes, MaxByteLength)) {
            options.layout.arrangement = Arrangement::Wrapped;
            options.layout.wrapBytes = *bytes;
            return true;
        }
        return refuse("--wrap 的值须是 " + range(MinWrapBytes, MaxByteLength) + " 之间的整数", value, problem);
    case 'w':
        return takeWidth(value, options, problem);
    case SizeOption:
        if (const std::optional<ArtSize> size = parseArtSize(value)) {
            options.size = *size;
            return true;
        }
        return refuse("--size 的值须是 12 或 16", value, problem);
    case StyleOption:
        if (const std::optional<FontStyle> style = parseFontStyle(value)) {
            options.fontStyle = *style;
            return true;
        }
        problem = "未知的样式 \"" + std::string(value) + "\"（可用 " + styleNames() + "）";
        return false;
    case FormatOption:
        // The result is stored and tested at once, so a refused name leaves the format empty, not
        // at an earlier value.
        if ((options.format = parseFormat(value)))
            return true;
        problem = "未知的输出格式 \"" + std::string(value) + "\"（可用 text、ansi、svg、png）";
        return false;
    case CellOption:
        // Set before the value is checked; a wrong value ends the run anyway. noteUnusedOptions
        // reads it to say that text and ansi have no use for picture options.
        options.pictureStyleChosen = true;
        if (const std::optional<int> pixels = numberIn(value, 1, MaxCellPixels)) {
            options.style.picture.cellPixels = *pixels;
            return true;
        }
        return refuse("--cell 的值须是 " + range(1, MaxCellPixels) + " 之间的整数（像素）", value, problem);
    case FgOption:
    case BgOption:
        options.pictureStyleChosen = true;
        if (const std::optional<Rgb> colour = parseColour(value)) {
            (option == FgOption ? options.style.picture.ink : options.style.picture.paper) = *colour;
            return true;
        }
        return refuse(std::string(option == FgOption ? "--fg" : "--bg") + " 的颜色须写成 #RRGGBB", value, problem);
    }
    // A code without a case ends here with `problem` untouched. As read looks at `problem` and not
    // at this result, such an option would be passed over silently.
    return false;
}

// The picture formats a file's name may ask for that the command cannot
// write: it would otherwise write text under that name.
bool namesUnwritablePicture(std::string_view name)
{
    // Entries must be in lower case, as endsWithNoCase folds only the name. ".svgz" has to be
    // listed: it does not end with ".svg", so chosenFormat would pick text for it.
    constexpr std::string_view Extensions[] = {".jpg", ".jpeg", ".jpe", ".jfif", ".gif", ".webp", ".bmp", ".tif",
                                               ".tiff", ".ico", ".heic", ".heif", ".avif", ".jxl", ".pdf", ".eps",
                                               ".svgz", ".ppm", ".pgm", ".pbm", ".pnm", ".tga"};
    return std::ranges::any_of(Extensions, [&](std::string_view extension) { return endsWithNoCase(name, extension); });
}

// What the options say together that none says alone; empty when they agree.
std::string conflictBetween(const Options& options, bool vertical, bool sizeGiven)
{
    // Without --size, options.size still holds its default here, and checked sets it from the
    // style later. Testing it regardless could refuse a style for a size nobody asked for. The
    // checks run in order, and the first that applies gives the message.
    if (sizeGiven && !hasSize(options.fontStyle, options.size))
        return "样式 " + std::string(describe(options.fontStyle).name) + " 没有 " +
               std::to_string(static_cast<int>(options.size)) + " 像素的字体（" + stylesWithSizes() + "）";
    if (options.fontStyle != FontStyle::Song && options.fontFile)
        return "--style 与 --font 不能同时使用";
    if (options.listStyles && (options.outputFile || !options.texts.empty()))
        return "--list-styles 只列出样式：不能与 -o 或文字同用";
    // Both -w and --wrap set Wrapped, but of the two only -w makes maxColumns positive, so that
    // tells which to name; when both were given, -w is named.
    if (vertical && options.layout.arrangement == Arrangement::Wrapped)
        return options.layout.maxColumns > 0 ? "--vertical 与 -w 不能同时使用" : "--vertical 与 --wrap 不能同时使用";
    if (options.outputFile && options.outputFile->empty())
        return "-o 需要一个文件名";
    if (options.listSymbols && (options.outputFile || !options.texts.empty()))
        return "--list-symbols 只列出符号：不能与 -o 或文字同用";
    // An explicit --format lifts this refusal: "-o a.jpg --format png" writes a PNG under that
    // name, since chosenFormat puts the option before the extension.
    if (options.outputFile && !options.format && namesUnwritablePicture(*options.outputFile))
        return "无法写入 " + *options.outputFile +
               "：只能写 PNG（.png）和 SVG（.svg）图片或文字（其他文件名，或用 --format 指定 text、ansi、svg、png）";
    return {};
}

}  // namespace

namespace {

// An option with a short form gives its letter, so both spellings reach the same case. A new row
// also needs a case in read, or in takeValue if it carries a value. The null row at the end stops
// both getopt_long and the loop in refusedLongOption.
constexpr option LongOptions[] = {
    {"symbol", required_argument, nullptr, 's'},
    {"blank", required_argument, nullptr, BlankOption},
    {"font", required_argument, nullptr, FontOption},
    {"size", required_argument, nullptr, SizeOption},
    {"vertical", no_argument, nullptr, VerticalOption},
    {"wrap", required_argument, nullptr, WrapOption},
    {"width", required_argument, nullptr, 'w'},
    {"invert", no_argument, nullptr, InvertOption},
    {"crop", no_argument, nullptr, CropOption},
    {"format", required_argument, nullptr, FormatOption},
    {"output", required_argument, nullptr, 'o'},
    {"cell", required_argument, nullptr, CellOption},
    {"fg", required_argument, nullptr, FgOption},
    {"bg", required_argument, nullptr, BgOption},
    {"copy", no_argument, nullptr, 'c'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, VersionOption},
    {"list-symbols", no_argument, nullptr, ListSymbolsOption},
    {"style", required_argument, nullptr, StyleOption},
    {"list-styles", no_argument, nullptr, ListStylesOption},
    {nullptr, 0, nullptr, 0},
};

// The command line as getopt_long reads it, option by option.
struct CommandLine {
    Options options;
    // Held apart from options.layout.arrangement until checked has run: -w and --wrap write to
    // that field, and the last one written would hide the conflict.
    bool vertical = false;
    // Tells a size that was asked for from the default, so that a style can bring its own.
    bool sizeGiven = false;
    // The first wrong option or value; told only when neither --help nor
    // --version is asked for, which answer whatever else is wrong.
    std::string problem;

    // Takes one result of getopt_long, with optarg and optind as that call left them, so it must
    // run before the next call. A wrong option does not stop the reading: a later --help or
    // --version must still be seen.
    void read(int option, char* argv[])
    {
        std::string reason;
        switch (option) {
        case 's':
        case BlankOption:
            takeCellText(option == 's' ? "-s" : "--blank", optarg,
                         option == 's' ? options.style.symbol : options.style.blank, reason);
            // Set for --blank as well as -s: either makes chosenFormat fall back to text in a
            // terminal, as ansi draws its dots without these texts.
            options.symbolChosen = true;
            break;
        case 'o': options.outputFile = optarg; break;
        case 'c': options.copy = true; break;
        case VerticalOption: vertical = true; break;
        case InvertOption: options.layout.invert = true; break;
        case CropOption: options.layout.crop = true; break;
        case 'h': options.help = true; break;
        case VersionOption: options.version = true; break;
        case ListSymbolsOption: options.listSymbols = true; break;
        case ListStylesOption: options.listStyles = true; break;
        // getopt_long gives ':' for a missing value, apart from '?', because parseOptions starts
        // the short option string with a colon.
        case ':': reason = "选项 " + offendingOption(argv) + " 需要一个参数"; break;
        case '?':
            reason = std::string_view(argv[optind - 1]).starts_with("--")
                         ? refusedLongOption(offendingOption(argv), LongOptions)
                         : "未知选项 " + offendingOption(argv);
            break;
        // Only notes that --size was written; the value itself is read by takeValue below.
        case SizeOption: sizeGiven = true; [[fallthrough]];
        // The codes that get here all belong to options with a required value, so optarg is set. A
        // flag without its own case above would arrive with a null optarg, from which no
        // string_view can be made.
        default: takeValue(option, optarg, options, reason);
        }
        // The first reason is kept, and later ones are dropped.
        if (problem.empty())
            problem = std::move(reason);
    }

    // The options, unless they are wrong or disagree: then the problem is
    // told.
    std::optional<Options> checked()
    {
        // These answer before any check, so the options may still be wrong or incomplete here. run
        // prints the help or version before it plans a drawing, and so does not use the rest.
        if (options.help || options.version)
            return options;
        // Conflicts are looked for only when each option was right by itself: a refused value was
        // not taken over, so a comparison with what stands in its place could mislead.
        if (problem.empty())
            problem = conflictBetween(options, vertical, sizeGiven);
        if (!problem.empty()) {
            fail(problem);
            return std::nullopt;
        }
        // This must follow conflictBetween, which recognises -w and --wrap by the Wrapped
        // arrangement that is overwritten here.
        if (vertical)
            options.layout.arrangement = Arrangement::Vertical;
        // The first size a style lists is its default: "--style fangsong" alone gives 16, where
        // song gives 12. Each built-in style must therefore list at least one size.
        if (!sizeGiven)
            options.size = describe(options.fontStyle).sizes.front();
        return options;
    }
};

}  // namespace

// Works in two steps: read collects the options one by one and remembers the first problem, then
// checked judges them together, tells the problem and fills in what depends on several options.
// getopt_long keeps its position in globals, so this is meant to run once per process.
std::optional<Options> parseOptions(int argc, char* argv[])
{
    CommandLine line;
    // Keeps getopt_long from printing messages of its own; checked tells the problem through fail,
    // which escapes what the user typed.
    opterr = 0;
    // `option` must be an int: the codes of the long-only options lie above every character, and
    // -1 marks the end.
    for (int option; (option = getopt_long(argc, argv, ":s:o:w:ch", LongOptions, nullptr)) != -1;)
        line.read(option, argv);
    // By default getopt_long has moved the arguments that are no options to the end, in their
    // order, so a text written between options is found here too, as is everything after "--".
    for (int i = optind; i < argc; ++i)
        line.options.texts.emplace_back(argv[i]);
    return line.checked();
}

std::string styleLines()
{
    std::string lines;
    // Names are padded to ten columns: "song" gets six blanks, "bold-song" one. A style name must
    // not be longer than ten bytes, because the subtraction is unsigned and would wrap to a huge
    // count.
    for (const StyleDescription& style : builtInStyles())
        lines += std::string(style.name) + std::string(10 - style.name.size(), ' ') + std::string(style.chineseName) +
                 "  " + sizeList(style) + "  " + std::string(style.source) + "\n";
    return lines;
}

// A null pointer, as getenv gives for an unset variable, counts as unknown, like an empty value.
// layoutFor asks this too: in an unknown terminal a one-line text is not cut to the width.
bool terminalIsKnown(const char* term)
{
    return term && *term && std::string_view(term) != "dumb";
}

// An empty NO_COLOR counts as not set.
bool terminalTakesEscapes(const char* term, const char* noColor)
{
    return terminalIsKnown(term) && !(noColor && *noColor);
}

// The first source that speaks decides: --format, then the name of the output file, then the
// terminal. `escapesShown` therefore matters only when there is no file, which includes a -o that
// names standard output, as outputFileOf drops it.
Format chosenFormat(const Options& options, const std::optional<std::string>& outputFile, bool escapesShown)
{
    if (options.format)
        return *options.format;
    if (outputFile) {
        if (endsWithNoCase(*outputFile, ".png"))
            return Format::Png;
        if (endsWithNoCase(*outputFile, ".svg"))
            return Format::Svg;
        // Any other name means text; names of pictures that cannot be written were refused in
        // conflictBetween.
        return Format::Text;
    }
    // Given -s or --blank, a terminal gets text, so that the chosen symbols are seen.
    return escapesShown && !options.symbolChosen ? Format::Ansi : Format::Text;
}

}  // namespace quorvane::cli
