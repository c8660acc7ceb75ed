// SPDX-License-Identifier: GPL-2.0-or-later
#include "cli/batch.h"

#include <sched.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/messages.h"

namespace quorvane::cli {

namespace {

// Lines a chunk holds: enough that handing a chunk over costs little
// against drawing it, few enough that its art (about 2.6 KB a line) stays
// small.
constexpr std::size_t ChunkLines = 64;

struct Chunk {
    std::string text;  // the lines' bytes, back to back
    struct Line {
        std::size_t end;  // in text
        std::uintmax_t number;
    };
    std::vector<Line> lines;

    // What drawing it gave.
    std::string art;
    std::vector<std::string> messages;
    Verdicts verdicts;
    std::exception_ptr failure;
    bool drawn = false;

    // Empties the chunk for the next lines, keeping the memory it holds:
    // a chunk's art is hundreds of kilobytes, which the allocator would
    // otherwise map afresh, page by page, for every chunk.
    void clear()
    {
        text.clear();
        lines.clear();
        art.clear();
        messages.clear();
        verdicts = {};
        failure = nullptr;
        drawn = false;
    }
};

// Reads up to ChunkLines lines into the chunk, each as a one-line text
// keeps it, but stops early where more input is not at hand (a terminal, a
// pipe that paused): the lines read so far are drawn and shown first. Says
// whether it stopped so.
bool readChunk(LineReader& lines, Chunk& chunk, OneLineText& oneLine)
{
    chunk.clear();
    while (chunk.lines.size() < ChunkLines && lines.nextLine()) {
        takeLine(lines, Layout{}, oneLine, [&](std::string_view text) { chunk.text += text; });
        chunk.lines.push_back({chunk.text.size(), lines.lineNumber()});
        if (!lines.inputWaiting())
            return true;
    }
    return false;
}

// Draws chunk after chunk, each as a document of its own, with one
// renderer, which keeps the memory its buffers have grown to.
class ChunkDrawer {
public:
    ChunkDrawer(Font& font, const Options& options, Format format) : document_(font, options, format, sink_) {}

    void draw(Chunk& chunk)
    {
        // The chunk's string, cleared but with its memory, is drawn into
        // and handed back.
        sink_.bytes().swap(chunk.art);
        try {
            std::size_t start = 0;
            auto line = chunk.lines.begin();
            document_.drawTexts(
                [&]() -> std::optional<std::uintmax_t> {
                    if (line == chunk.lines.end())
                        return std::nullopt;
                    document_.feed(std::string_view(chunk.text).substr(start, line->end - start));
                    start = line->end;
                    return (line++)->number;
                },
                [&](std::string message) { chunk.messages.push_back(std::move(message)); });
            chunk.verdicts = document_.finish();
        } catch (...) {
            chunk.failure = std::current_exception();
        }
        chunk.art.swap(sink_.bytes());
    }

private:
    StringSink sink_;
    Document document_;
};

// The cores this process may run on.
unsigned usableCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads that draw the chunks handed to them, each with a font of its own.
class ChunkDrawers {
public:
    ChunkDrawers(unsigned count, const Font& font, const Options& options, Format format)
        : options_(options), format_(format)
    {
        try {
            for (unsigned i = 0; i < count; ++i)
                threads_.emplace_back([this, &font] { openAndDrawChunks(font); });
        } catch (const std::system_error&) {
            // No more threads to be had (a limit on a user's or a
            // container's tasks): the ones started and the calling thread
            // draw every chunk.
        } catch (...) {
            // Out of memory: the ones started end first.
            stop();
            throw;
        }
    }
    ChunkDrawers(const ChunkDrawers&) = delete;
    ChunkDrawers& operator=(const ChunkDrawers&) = delete;
    ~ChunkDrawers() { stop(); }

    // No chunk is handed after this: each thread ends as soon as none is
    // left waiting, while the caller writes the last ones, rather than
    // sleeping until it is woken again to end.
    void handedAll()
    {
        {
            const std::lock_guard lock(mutex_);
            handedAll_ = true;
        }
        changed_.notify_all();
    }

    void hand(std::shared_ptr<Chunk> chunk)
    {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(chunk));
        }
        changed_.notify_all();
    }

    // Draws waiting chunks with the caller's drawer until the chunk is
    // drawn, then waits for it: the calling thread is one of the drawers, so
    // that no more threads draw than there are cores.
    void awaitDrawn(const Chunk& chunk, ChunkDrawer& drawer)
    {
        std::unique_lock lock(mutex_);
        while (!chunk.drawn && !waiting_.empty())
            drawFirstWaiting(lock, drawer);
        changed_.wait(lock, [&] { return chunk.drawn; });
    }

private:
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Opens the thread's own font while the calling thread draws the first
    // chunks. A thread that cannot open its font, or make its drawer, draws
    // nothing: the others, the calling thread among them, draw every chunk,
    // and the art is the same.
    void openAndDrawChunks(const Font& font)
    {
        std::optional<Font> sibling;
        std::optional<ChunkDrawer> drawer;
        try {
            sibling.emplace(font.sibling());
            drawer.emplace(*sibling, options_, format_);
        } catch (const FontError&) {
            return;
        } catch (const std::bad_alloc&) {
            return;
        }
        drawChunks(*drawer);
    }

    void drawChunks(ChunkDrawer& drawer)
    {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return stopping_ || handedAll_ || !waiting_.empty(); });
            if (stopping_ || waiting_.empty())
                return;
            drawFirstWaiting(lock, drawer);
        }
    }

    // Takes the first waiting chunk and draws it with the lock let go.
    void drawFirstWaiting(std::unique_lock<std::mutex>& lock, ChunkDrawer& drawer)
    {
        const std::shared_ptr<Chunk> chunk = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        drawer.draw(*chunk);
        lock.lock();
        chunk->drawn = true;
        changed_.notify_all();
    }

    const Options& options_;
    const Format format_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Chunk>> waiting_;
    bool stopping_ = false;   // ending early: waiting chunks are left alone
    bool handedAll_ = false;  // ending when the waiting chunks are drawn
    std::vector<std::thread> threads_;
};

// Writes drawn chunks in order, an empty line between the art of one and
// the art of the next as between two texts of one renderer.
class ChunkWriter {
public:
    explicit ChunkWriter(Output& out) : out_(out) {}

    void write(const Chunk& chunk)
    {
        if (chunk.failure)
            std::rethrow_exception(chunk.failure);
        for (const std::string& message : chunk.messages)
            fail(message);
        if (!chunk.art.empty()) {
            if (wroteArt_)
                out_.write(GapBetweenTexts);
            out_.write(chunk.art);
            wroteArt_ = true;
        }
        verdicts_.add(chunk.verdicts);
    }

    Rendered rendered() const { return renderedOf(verdicts_); }

private:
    Output& out_;
    bool wroteArt_ = false;
    Verdicts verdicts_;
};

}  // namespace

bool drawsInChunks(const Layout& layout, Format format)
{
    return layout.arrangement == Arrangement::Line && !isPicture(format);
}

Rendered renderLinesInChunks(LineReader& lines, const Options& options, Format format, Font& font, Output& out)
{
    ChunkWriter writer(out);
    ChunkDrawer drawer(font, options, format);
    OneLineText oneLine;
    auto chunk = std::make_shared<Chunk>();
    bool paused = readChunk(lines, *chunk, oneLine);
    const unsigned cores = usableCores();
    if (chunk->lines.size() < ChunkLines || cores == 1) {
        // Input that fits one chunk, comes as it is typed, or a single
        // core: no threads.
        for (; !chunk->lines.empty(); paused = readChunk(lines, *chunk, oneLine)) {
            drawer.draw(*chunk);
            writer.write(*chunk);
            if (paused)
                out.flush();
        }
        return writer.rendered();
    }
    // Two chunks a core in flight: one drawn while the other waits. This
    // thread reads, writes and draws too, beside a drawing thread for each
    // other core. Each chunk written goes back to be filled again.
    const std::size_t inFlight = 2 * cores;
    ChunkDrawers drawers(cores - 1, font, options, format);
    std::deque<std::shared_ptr<Chunk>> unwritten, spare;
    const auto writeFirst = [&] {
        drawers.awaitDrawn(*unwritten.front(), drawer);
        writer.write(*unwritten.front());
        spare.push_back(std::move(unwritten.front()));
        unwritten.pop_front();
    };
    while (!chunk->lines.empty()) {
        drawers.hand(chunk);
        unwritten.push_back(std::move(chunk));
        // Input that paused waits for the art of what came before it.
        while (unwritten.size() >= (paused ? 1 : inFlight))
            writeFirst();
        if (paused)
            out.flush();
        if (spare.empty()) {
            chunk = std::make_shared<Chunk>();
        } else {
            chunk = std::move(spare.front());
            spare.pop_front();
        }
        paused = readChunk(lines, *chunk, oneLine);
    }
    drawers.handedAll();
    while (!unwritten.empty())
        writeFirst();
    return writer.rendered();
}

}  // namespace quorvane::cli
