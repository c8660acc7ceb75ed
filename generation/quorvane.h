// SPDX-License-Identifier: GPL-2.0-or-later
// Quorvane: dot-matrix text art from short texts.
//
// A text is drawn with a pixel font and every font pixel becomes one cell:
// a symbol where the font has ink ("▇"), a blank where it has none (the
// ideographic space), twelve lines a banner (sixteen with the 16-pixel
// font). The art is written as text lines, as art for terminals, or as an
// SVG or PNG picture.
//
//     quorvane::Font font = quorvane::Font::builtIn();
//     quorvane::Art art = quorvane::renderText(font, "中A");
//     if (art.result == quorvane::Result::Generated)
//         std::fputs(art.bytes.c_str(), stdout);
//
// Many texts, or texts of any length, go through a Renderer, which writes
// to a ByteSink as the texts arrive, in pieces of any size; a batch of
// one-line texts goes through drawBatch, which draws it on several cores.
//
// The words used here and in the library's code:
//   font pixel   one pixel of a pixel font's design; a font is drawn ten
//                raster pixels across one.
//   cell         one font pixel of the art: the symbol where the font has
//                ink, the blank where it has none.
//   grid         the cells a banner is sampled into (DotGrid), as wide as
//                the longest banner.
//   block        a rectangle of a grid that a writer writes: a banner, a
//                character of a vertical text, or what cropping leaves.
//   banner       a piece of a text drawn as one line of art: the whole
//                one-line text, or what wrapping or the width cuts off.
//   CP936 byte   the unit of a text's length: 2 for a full-width
//                character, 1 for ASCII (MaxByteLength, wrapBytes, cp936Length).
//   UTF-8 byte   the unit texts arrive and art leaves in (feed, ByteSink).
//   sampling     reading each font pixel of a drawn banner into the grid;
//                a banner of glyphs on the font-pixel grid is filled from
//                glyph cells instead, without drawing.
//   glyph cells  a glyph's cells drawn alone: measured at build time for the
//                built-in fonts (the cell table), at run time for any
//                other (the cache).
//   generated    a text whose art was written (Result::Generated).
//
// Errors, one convention:
//   - What a text is (empty, too long, not UTF-8) is a Result: the art of
//     other texts goes on.
//   - What the caller gave and the library cannot use throws: FontError for
//     a font (also while drawing, when a glyph does not load), PictureError
//     for a picture too large to make, PictureEncodingError when its encoder
//     gives up part-way. The message is meant for the user.
//   - Whatever a ByteSink's write throws passes through unchanged: the sink's
//     owner knows what the failure means.
//   - A parse of the user's words (parseFormat, parseColour, …) gives
//     nothing when they mean nothing.
//
// This is the library's public header; the other headers of generation/
// and font/ are its internals. Nothing here shows FreeType.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

// ---- Fonts

// A font that cannot be used for drawing: unreadable, not a font, a font
// without outlines, with an em or metrics no drawing can use, cut short, or
// with a glyph that does not load. The message is meant for the user.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The art's size: its rows, and the cells of a full-width character (an
// ASCII character takes half as many). A pixel font of 100-unit pixels on a
// 1200- or 1600-unit em is drawn for it at an em of ten raster pixels a
// font pixel and sampled every ten pixels, which reads it exactly; any
// other outline font is rendered hinted at the art's size in pixels, one
// pixel a cell, its hinting keeping strokes thinner than a cell.
enum class ArtSize {
    Twelve = 12,
    Sixteen = 16,
};

// "12" or "16".
std::optional<ArtSize> parseArtSize(std::string_view text);

// The designs of the built-in fonts. Song is the fonts of both sizes; the
// others are 16-pixel designs of Debian's ISAS bitmap fonts, which have
// GB2312's characters and draw the rest of CP936 as the default 16-pixel
// font does.
enum class FontStyle {
    Song,
    BoldSong,
    Fangsong,
};

struct StyleDescription {
    FontStyle style;
    std::string_view name;           // as the command takes it: "bold-song"
    std::string_view chineseName;    // "粗宋"
    std::span<const ArtSize> sizes;  // the first is the one it is drawn at unless another is asked for
    std::string_view source;         // where its glyphs come from
};

// Every style, Song first.
std::span<const StyleDescription> builtInStyles();
// "song", "bold-song" or "fangsong".
std::optional<FontStyle> parseFontStyle(std::string_view name);
const StyleDescription& describe(FontStyle style);
// Whether the style has a font of that size.
bool hasSize(FontStyle style, ArtSize size);
// Its sizes as the user is told them: "12、16".
std::string sizeList(const StyleDescription& style);

// A font to draw with, opened and checked once (see FontError for what is
// refused), keeping the cells of the glyphs it has drawn. It draws art of
// one size. One thread at a time may use it.
class Font {
public:
    // The pixel font of that size and style built into the program: 12 or
    // 16 pixels. The styles' fonts, and with QUORVANE_FONT_SOURCE=installed
    // all of them, are files installed with the program (in a build tree,
    // its data folder): FontError, naming the file, when it is missing or no
    // usable font. FontError too for a size the style has no font of.
    static Font builtIn(ArtSize size = ArtSize::Twelve, FontStyle style = FontStyle::Song);
    // A regular font file of at most 64 MiB, read whole into memory, so that
    // another program rewriting the file changes nothing. An outline font
    // (TrueType, OpenType, Type 1) is drawn from its outlines (see ArtSize);
    // a bitmap font
    // (BDF, PCF, gzipped PCF) from its strike of the art's size in pixels,
    // one pixel a cell, as is an outline font that carries such a strike.
    // `face` picks a font of a collection (.ttc, .otc), counting from 0.
    // Throws FontError, naming the strikes a bitmap font has when none is of
    // the art's size and the number of fonts a collection holds when `face`
    // is past them.
    static Font fromFile(const std::string& path, ArtSize size = ArtSize::Twelve, int face = 0);
    // A font in memory that outlives the handle, as fromFile reads it.
    // Throws FontError.
    static Font fromBytes(std::span<const std::byte> bytes, ArtSize size = ArtSize::Twelve, int face = 0);
    // A style's built-in font file in memory, fetched by a program that
    // carries none (the web page): drawn as fromBytes draws it, noting the
    // characters the style's design lacks as builtIn does. Throws FontError
    // as builtIn does for a size the style has no font of.
    static Font ofStyle(std::span<const std::byte> bytes, ArtSize size, FontStyle style);
    // The bytes of a built-in font file, to hand to a toolkit as well; they
    // live as long as the program. Throws FontError as builtIn does.
    static std::span<const std::byte> builtInBytes(ArtSize size = ArtSize::Twelve);
    // The family name the font declares ("" if none).
    std::string familyName() const;
    // The size of the art it draws.
    ArtSize size() const;
    // Another handle on this font, drawing from the same bytes with cells of
    // its own, for another thread to use: this font must outlive it.
    Font sibling() const;

    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    ~Font();

private:
    friend class Renderer;
    struct State;
    explicit Font(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// ---- What to draw and how

// The longest text of one banner, in bytes of the Simplified-Chinese code
// page (CP936): a Chinese or other full-width character takes 2, an ASCII
// character 1, so six Chinese characters or twelve letters, at either size.
inline constexpr int MaxByteLength = 12;
// The length of a text in bytes of CP936, as MaxByteLength counts it: for
// showing how much of the limit a text takes. Nothing when the bytes are
// not UTF-8.
std::optional<int> cp936Length(std::string_view utf8);
// The least a wrapped banner may hold: one full-width character.
inline constexpr int MinWrapBytes = 2;

enum class Arrangement {
    Line,      // the whole text in one banner of at most MaxByteLength CP936 bytes
    Wrapped,   // banners of at most wrapBytes CP936 bytes, an empty row between them
    Vertical,  // one block a character, stacked without a gap
};

struct Layout {
    Arrangement arrangement = Arrangement::Line;
    int wrapBytes = MaxByteLength;  // MinWrapBytes to MaxByteLength
    bool invert = false;            // ink and blank exchanged
    // The widest line allowed, in terminal columns; 0 for no limit. Line and
    // wrapped texts are then cut, between characters, into banners whose
    // lines fit (a character wider than that makes a banner of its own); a
    // one-line text still takes at most MaxByteLength CP936 bytes. A cell
    // counts as wide as its widest text in text art (see displayColumns),
    // two columns in terminal art, and two in pictures as well, so that a
    // picture is cut as the default text art is.
    int maxColumns = 0;
    // Each block without the rows above and below its ink and the columns
    // at either side of it (before invert exchanges ink and blank). A block
    // with no ink at all (a space) becomes one empty row.
    bool crop = false;
};

enum class Format {
    Text,  // the lines: symbol and blank, each row ended by a line feed
    Ansi,  // for terminals: every cell two spaces, ink in reverse video
    Svg,   // a picture: one square per ink cell
    Png,   // the same picture, 8-bit RGB
};

// "text", "ansi", "svg" or "png".
std::optional<Format> parseFormat(std::string_view name);
// Pictures state their size at the start, so a Renderer keeps their texts
// (not the picture) until it is finished.
inline bool isPicture(Format format) { return format == Format::Svg || format == Format::Png; }

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A colour written #RRGGBB (hex digits of either case).
std::optional<Rgb> parseColour(std::string_view text);

inline constexpr int DefaultCellPixels = 10;
inline constexpr int MaxCellPixels = 100;

struct PictureStyle {
    int cellPixels = DefaultCellPixels;  // side of a cell's square, 1 to MaxCellPixels
    Rgb ink{0, 0, 0};
    Rgb paper{255, 255, 255};
};

// The text of a cell without ink: U+3000 IDEOGRAPHIC SPACE, as wide as a
// Chinese character, so that full-width symbols line up.
inline constexpr std::string_view BlankCell = "\u3000";

// The most UTF-8 bytes the text of a cell (a symbol, a blank) may take in
// what a user types: far more than any real symbol, and few enough that a
// line of art stays small.
inline constexpr std::size_t MaxCellTextBytes = 64;

// Why the text of a cell that a user typed cannot be used, or nothing when
// it can: it is written as it is into every line of art, which should be
// UTF-8 throughout, so it must be UTF-8 without line break or tab, and at
// most MaxCellTextBytes long. `what` names it as the user knows it ("-s 的值",
// "符号"): "符号太长：最多 64 个字节，而它有 70 个字节".
std::optional<std::string> cellTextProblem(std::string_view what, std::string_view text);

// What the writers draw with: the text lines' symbol and blank (each used
// whole, as given: empty or several characters are fine), the pictures'
// cells and colours.
struct ArtStyle {
    std::string symbol = "\u2587";
    std::string blank{BlankCell};
    PictureStyle picture{};
};

// ---- Where the art lines up once pasted

// Pasted text art keeps its shape only where the reader's font draws the
// symbol exactly as wide as the blank. From the width Unicode gives each
// character (East Asian Width, emoji presentation) and what the built-in
// font has, where that holds:
enum class LineUp {
    Everywhere,    // both wide (W/F), or both emoji: any font
    ChineseFonts,  // ambiguous (A) with wide or ambiguous: Chinese fonts draw both a full em
    Monospace,     // both narrow (Na/H): monospace fonts and terminals only
    Nowhere,       // mixed widths, a proportional or unknown character, or no character at all
};

// A cell text is taken as what the reader's font shows: characters one by
// one, an emoji with its presentation selector, skin tone, keycap, tags or
// joined emoji (a ZWJ sequence) as one emoji, a pair of regional indicators
// as one flag. Both texts must hold as many characters of each width for
// the art to line up: "▇▇" with two ideographic spaces does in Chinese
// fonts. An empty text, a combining mark or an invisible character (one
// that fonts may draw at any width or none) lines up nowhere, as does text
// that is not UTF-8. See docs/lineup.md.
LineUp lineUp(std::string_view symbol, std::string_view blank);
// Its name for scripts and the web page: "everywhere", "chinese-fonts",
// "monospace" or "nowhere" (string literals, so NUL-terminated).
std::string_view lineUpName(LineUp lineUp);
// What the user is told of it: "在各种字体里都对齐", "只在中文字体里对齐", …
std::string_view message(LineUp lineUp);

// ---- Results

enum class Result {
    Generated,  // the art was written
    Empty,      // nothing to draw
    TooLong,    // a one-line text of more than MaxByteLength CP936 bytes
    NotUtf8,    // the bytes are not UTF-8
};

// What the user is told of a result: "已生成!", "请输入要生成点阵的字符串！", …
std::string_view message(Result result);

// What the user is told of characters the font lacks (drawn as its .notdef
// glyph), naming each with its code point:
// "字体中没有这些字符：한（U+D55C）、😀（U+1F600）"; a control or invisible
// character (see isInvisibleCharacter) by its code point alone.
std::string missingCharactersNote(std::u32string_view missing);
// What the user is told of the characters a style draws as the default font
// does: "所选样式中没有这些字符，已用默认字体绘制：䶮（U+4DAE）".
std::string borrowedCharactersNote(std::u32string_view borrowed);

// A picture that cannot be made: too tall for PNG's 31-bit sides, say.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture whose encoder gave up part-way (libpng out of memory, say): the
// bytes written of it before are an incomplete picture, to be discarded.
class PictureEncodingError : public PictureError {
public:
    using PictureError::PictureError;
};

// ---- Writing the art

// Where the art's bytes go. The writers compose text, terminal and SVG art
// in the sink's buffer, which is handed to write() in large pieces, and
// whatever else the art holds (a picture's bytes, a batch's pieces) is
// written at once, the buffer having been handed on before. The owner
// checks and reports the writes; an exception a write throws passes
// through the renderer to its caller.
class ByteSink {
public:
    // Hands the bytes on.
    virtual void write(std::string_view bytes) = 0;
    // The art composed and not yet handed on.
    std::string& buffer() { return buffer_; }
    const std::string& buffer() const { return buffer_; }
    // Called once more art is composed: hands the buffer on when it holds a
    // large piece.
    virtual void composed()
    {
        if (buffer_.size() >= SpillBytes)
            handOnBuffer();
    }
    // Hands on the art composed so far, for it to be shown.
    virtual void flush() { handOnBuffer(); }

protected:
    ~ByteSink() = default;
    void handOnBuffer()
    {
        if (!buffer_.empty())
            write(buffer_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t SpillBytes = 1 << 16;
    std::string buffer_;
};

// Keeps the bytes: for callers that want the whole art at once. The art is
// composed straight into its string, never copied through another.
class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { buffer() += bytes; }
    void composed() override {}
    void flush() override {}
    const std::string& bytes() const { return buffer(); }
    // The string itself, for a caller that takes the art out (or swaps in a
    // string whose memory it wants reused) between documents.
    std::string& bytes() { return buffer(); }
};

// Draws texts in a layout and writes them to the sink in a format, texts
// separated by an empty row. A text arrives as UTF-8 in pieces of any size
// (a piece may end inside a character). Text and terminal art are written
// as they arrive, wrapped and vertical texts banner by banner, so a text of
// any length takes the same memory; a one-line text is written when it
// ends, and only if it fits. Pictures are written by finish(). A glyph of
// the font that does not load throws FontError from whichever call draws it.
class Renderer {
public:
    // The font, the sink and the renderer are used together: both outlive it.
    Renderer(Font& font, const Layout& layout, Format format, const ArtStyle& style, ByteSink& sink);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Adds the next piece of the current text.
    void feed(std::string_view utf8);
    // Ends the current text; the next feed starts a new one. Blocks of a
    // wrapped or vertical text found invalid part-way stay written.
    Result endText();
    // The characters of the text just ended that the font lacks, each once,
    // in the order they first appear.
    const std::u32string& missingCharacters() const;
    // Those of a style's font that its design lacks, drawn as the default
    // 16-pixel font draws them (CP936's characters beyond GB2312), as
    // missingCharacters gives them.
    const std::u32string& borrowedCharacters() const;
    // Hands the sink the art of the texts so far, which text and terminal
    // art otherwise gather into large pieces: for art that should be shown
    // before the next text comes. A picture is written only by finish().
    void flush();
    // Ends the document: writes what is left, for a picture all of it.
    // Whether any text was generated (a picture of none is not written).
    // Throws PictureError when the picture cannot be made; nothing is
    // written then. Throws PictureEncodingError when its encoder fails while
    // writing it. The next feed starts another document, written to the
    // same sink as if by a new renderer.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a Renderer writes between the art of two texts in text and terminal
// art: the empty row. Two documents holding art, drawn apart and joined
// with it, are what one renderer drawing their texts in turn writes.
inline constexpr std::string_view GapBetweenTexts = "\n";

// The art of one whole text: for callers that hold the text and want the
// result at once.
struct Art {
    Result result;
    std::string bytes;        // the written art; empty unless generated
    std::u32string missing;   // characters the font lacks, as Renderer gives them
    std::u32string borrowed;  // characters a style draws from the default font, as Renderer gives them
};

// Throws PictureError as Renderer::finish does.
Art renderText(Font& font, std::string_view utf8, const Layout& layout = {}, Format format = Format::Text,
               const ArtStyle& style = {});

// ---- Many one-line texts at once

// The texts of a batch, asked for one after another on the caller's thread.
class TextSource {
public:
    // Replaces `text` with the next text; false when none is left.
    virtual bool next(std::string& text) = 0;
    // Whether the next text is at hand without waiting for it. When it is
    // not (a line typed in a terminal, a pipe whose writer paused), the art
    // of the texts so far is written and the sink flushed first.
    virtual bool waiting() { return true; }

protected:
    ~TextSource() = default;
};

// What becomes of each text of a batch, told on the caller's thread in the
// order of the texts, before the art of the texts after it is written.
class TextReport {
public:
    // The text's result, the characters of it that the font lacks and those
    // a style draws from the default font, as Renderer::endText,
    // missingCharacters and borrowedCharacters give them.
    virtual void judged(Result result, const std::u32string& missing, const std::u32string& borrowed) = 0;

protected:
    ~TextReport() = default;
};

// Draws each text of the source as a one-line text (Arrangement::Line: the
// texts are meant short, as OneLineText keeps them) in text or terminal art,
// and writes to the sink byte for byte what one Renderer drawing them in
// turn writes and finishing writes. A large batch is drawn on several
// threads, at most one for each core the process may use and never more
// than there are pieces of texts to draw; a small one on the calling
// thread alone, as are texts of other layouts and pictures. The font draws
// on the calling thread, the others with siblings of it; a thread that
// cannot be started or cannot open its sibling leaves its share to the
// others. The threads take their memory from the caller's malloc arena
// (glibc's M_ARENA_MAX is set for the process to keep to one), so that a
// batch needs the same address space on any number of cores. What a
// drawing or a write throws passes to the caller once the threads are
// stopped; the art of the texts before it has been written.
void drawBatch(Font& font, const Layout& layout, Format format, const ArtStyle& style, TextSource& texts,
               TextReport& report, ByteSink& sink);

// ---- A one-line text from a line of any length

// A line meant as a one-line text (Arrangement::Line), given in pieces of
// any size and kept in bounded memory: its first UTF-8 bytes, as far as they
// decide its art, and whether all of it is UTF-8. A Renderer gives text()
// the result it gives the whole line, and the same art: a line longer than
// any one-line text is too long, unless some byte of it is not UTF-8.
class OneLineText {
public:
    // Enough for one character more than the longest text, even of 4-byte
    // characters, and a character cut short after them.
    static constexpr std::size_t KeptBytes = (MaxByteLength + 1) * 4 + 3;

    // Adds the next piece of the line.
    void add(std::string_view piece);
    // What to feed a Renderer for the whole line.
    std::string_view text() const;
    // Starts the next line, keeping the memory.
    void clear();

private:
    void check(std::string_view rest);

    std::string kept_;
    std::string held_;       // a character not yet complete, past kept_
    bool cut_ = false;       // the line goes on past kept_
    bool notUtf8_ = false;   // past kept_
};

// ---- UTF-8, for callers that cut their input into pieces

// Whether the character is a control character: C0, DEL or C1 (U+0080 to
// U+009F, which some terminals take as escape sequences). It has no face of
// its own to show, and a terminal may act on it.
bool isControlCharacter(char32_t character);
// Whether the character is invisible or changes the direction or the lines
// of the text around it: the default-ignorable characters (zero-width
// characters, bidi controls, variation selectors, tags, fillers) and the
// line and paragraph separators. Shown raw in a message it would hide
// itself, or reorder the line.
bool isInvisibleCharacter(char32_t character);
// How messages name a character: "U+4E2D", at least four hex digits.
std::string codePointName(char32_t character);

// The terminal columns a text takes at most: one for each ASCII character,
// two for any other, as in the terminals where full-width art lines up
// (which draw the ideographic space and symbols such as ▇ two columns wide).
int displayColumns(std::string_view utf8);

// Strict decoding: no overlong forms, surrogates or values past U+10FFFF.
// Nothing when the bytes are not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view bytes);
std::string encodeUtf8(std::u32string_view text);
// The bytes of a character that starts with the byte; 0 for a byte that
// cannot start one.
std::size_t utf8SequenceLength(unsigned char lead);
// How many of the bytes come before a UTF-8 sequence cut off at their end:
// all of them when the last sequence is whole (or is no valid sequence at
// all, which decoding then rejects).
std::size_t withoutCutSequence(std::string_view bytes);

}  // namespace quorvane
