// SPDX-License-Identifier: GPL-2.0-or-later
// Reading standard input line by line in bounded pieces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "cli/line_reader.h"
#include "generation/utf8.h"

namespace quorvane::cli {
namespace {

// A stream whose writing end is fed from a thread, `chunk` bytes a write, so
// that reads return short counts at every possible place. A socket rather
// than a pipe: input left unread when the reader closes does not raise
// SIGPIPE.
class FedPipe {
public:
    FedPipe(std::string input, std::size_t chunk)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            throw std::runtime_error("socketpair");
        readEnd_ = ends[0];
        writer_ = std::thread([input = std::move(input), chunk, writeEnd = ends[1]] {
            for (std::size_t at = 0; at < input.size(); at += chunk)
                if (::send(writeEnd, input.data() + at, std::min(chunk, input.size() - at), MSG_NOSIGNAL) < 0)
                    break;
            ::close(writeEnd);
        });
    }
    ~FedPipe()
    {
        ::close(readEnd_);
        writer_.join();
    }

    int readEnd() const { return readEnd_; }

private:
    int readEnd_;
    std::thread writer_;
};

struct Line {
    std::string text;
    std::vector<std::string> pieces;
};

std::vector<Line> readAll(LineReader& reader, std::size_t maxBytes)
{
    std::vector<Line> lines;
    while (reader.nextLine()) {
        EXPECT_EQ(reader.lineNumber(), lines.size() + 1);
        Line& line = lines.emplace_back();
        for (std::string_view piece; !(piece = reader.nextPiece(maxBytes)).empty();) {
            line.text += piece;
            line.pieces.emplace_back(piece);
        }
    }
    return lines;
}

TEST(LineReader, SplitsLinesIntoBoundedPiecesThatKeepCharactersWhole)
{
    // Long lines of 1- to 4-byte characters, CR LF endings and lone CRs
    // fall across block and piece boundaries at every offset.
    std::string longMixed;
    while (longMixed.size() < 3 * LineReader::BlockSize)
        longMixed += "a中é😀\r";
    const std::string longAscii(LineReader::BlockSize + 1, 'x');
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"A", {"A"}},
        {"A\r\nB", {"A", "B"}},
        {"A\rB\n\r\n\n", {"A\rB", "", ""}},
        {"中文\nA\r", {"中文", "A"}},
        {longMixed + "\r\n" + longAscii + "\nend", {longMixed, longAscii, "end"}},
    };
    for (const std::size_t maxBytes : {std::size_t{4}, std::size_t{55}, LineReader::BlockSize - 1}) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 20}) {
            for (const Case& c : cases) {
                if (chunk == 1 && c.input.size() > 100)
                    continue;  // a byte a write adds nothing for these but time
                SCOPED_TRACE(testing::Message() << "pieces of " << maxBytes << ", writes of " << chunk << ", input "
                                                << c.input.substr(0, 20));
                FedPipe pipe(c.input, chunk);
                LineReader reader(pipe.readEnd());
                const std::vector<Line> lines = readAll(reader, maxBytes);
                ASSERT_EQ(lines.size(), c.lines.size());
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    EXPECT_EQ(lines[i].text, c.lines[i]);
                    for (const std::string& piece : lines[i].pieces) {
                        EXPECT_LE(piece.size(), maxBytes);
                        EXPECT_TRUE(decodeUtf8(piece)) << piece;
                    }
                }
            }
        }
    }
}

TEST(LineReader, PassesOverTheRestOfALineItDidNotTake)
{
    FedPipe pipe(std::string(3 * LineReader::BlockSize, 'x') + "\nnext\n", LineReader::BlockSize);
    LineReader reader(pipe.readEnd());
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.nextPiece(8), "xxxxxxxx");
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.lineNumber(), 2u);
    EXPECT_EQ(reader.nextPiece(8), "next");
    EXPECT_FALSE(reader.nextLine());
}

// An interactive batch: each line is handed out as soon as it has arrived,
// without waiting for a block's worth of input.
TEST(LineReader, HandsOutALineWithoutWaitingForMoreInput)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "A\n", 2), 2);
    // Reading more would fail at once instead of blocking.
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    LineReader reader(ends[0]);
    ASSERT_TRUE(reader.nextLine());
    EXPECT_EQ(reader.nextPiece(), "A");
    EXPECT_EQ(reader.nextPiece(), "");
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace quorvane::cli
