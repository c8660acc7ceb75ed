// SPDX-License-Identifier: GPL-2.0-or-later
// Batches of one-line texts drawn on several threads. The calling thread
// reads the texts into pieces, each into a slot of a fixed ring, and writes
// the pieces' art in order; every thread, the calling one among them, takes
// the next piece read and not yet taken. The calling thread sleeps only on
// the stamp of the piece it is to write next, a drawing thread only on the
// count of pieces read, and each is woken alone: a hand-over costs a
// system call only when the thread it is for is asleep.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <malloc.h>
#include <sched.h>
#endif

#include "generation/quorvane.h"

namespace quorvane {

namespace {

// The art a piece is cut to hold: enough that a hand-over costs little
// against drawing it (a tenth of a millisecond of a core's work), little
// enough that a ring of them stays within a few megabytes.
constexpr std::size_t PieceArtBytes = 512 << 10;
// The texts of the first pieces, before the art of a text is known.
constexpr std::size_t FirstPieceTexts = 64;
constexpr std::size_t MaxPieceTexts = 4096;
// Slots for each drawing thread: the calling thread draws pieces ahead
// rather than wait for one another thread is drawing, and the others find
// pieces read. The most keep the ring within 8 MiB.
constexpr unsigned SlotsPerThread = 4;
constexpr unsigned MinSlots = 8;
constexpr unsigned MaxSlots = 16;

// Texts drawn together by one thread, and what drawing them gave.
struct Piece {
    std::string texts;              // back to back
    std::vector<std::size_t> ends;  // of each text in `texts`
    std::string art;
    struct Verdict {
        Result result;
        std::u32string missing;
        std::u32string borrowed;
    };
    std::vector<Verdict> verdicts;
    std::exception_ptr failure;

    // Empties the piece for the next texts, keeping its memory: its art is
    // hundreds of kilobytes, which the allocator would otherwise map afresh,
    // page by page, for every piece.
    void clear()
    {
        texts.clear();
        ends.clear();
        art.clear();
        verdicts.clear();
        failure = nullptr;
    }
};

struct Drawing {
    const Layout& layout;
    Format format;
    const ArtStyle& style;
};

// Draws piece after piece, each as a document of its own, with one renderer
// that keeps the memory its buffers have grown to.
class PieceDrawer {
public:
    PieceDrawer(Font& font, const Drawing& drawing)
        : renderer_(font, drawing.layout, drawing.format, drawing.style, sink_)
    {
    }

    void draw(Piece& piece)
    {
        // The piece's string, cleared but with its memory, is drawn into and
        // handed back.
        sink_.bytes().swap(piece.art);
        try {
            std::size_t start = 0;
            for (const std::size_t end : piece.ends) {
                renderer_.feed(std::string_view(piece.texts).substr(start, end - start));
                start = end;
                const Result result = renderer_.endText();
                piece.verdicts.push_back({result, renderer_.missingCharacters(), renderer_.borrowedCharacters()});
            }
            renderer_.finish();
        } catch (...) {
            piece.failure = std::current_exception();
        }
        piece.art.swap(sink_.bytes());
    }

private:
    StringSink sink_;
    Renderer renderer_;
};

// Which drawn piece a slot holds: the piece's number plus one (0: none
// yet), wrapping past 32 bits, which 32-bit waits take directly.
using Stamp = std::uint32_t;
using PieceNumber = std::uint64_t;
constexpr Stamp drawnStamp(PieceNumber piece) { return static_cast<Stamp>(piece + 1); }

struct Slot {
    std::atomic<Stamp> drawn{0};
    Piece piece;
};

// The cores this process may run on.
unsigned usableCores()
{
#ifdef __linux__
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Every thread from the same malloc arena: glibc would give each its own,
// reserving 64 MiB of address space apiece, and a batch that needs a few
// megabytes would fail under an address-space limit on a machine of many
// cores. The pieces keep their memory, so the threads seldom allocate.
void shareOneMallocArena()
{
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
}

class Batch {
public:
    Batch(Font& font, const Drawing& drawing, TextSource& texts, TextReport& report, ByteSink& sink)
        : font_(font),
          drawing_(drawing),
          texts_(texts),
          report_(report),
          sink_(sink),
          maxThreads_(usableCores()),
          slots_(std::clamp(SlotsPerThread * maxThreads_, MinSlots, MaxSlots)),
          own_(font, drawing)
    {
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { close(); }

    // The calling thread reads a piece whenever a slot is free, writes the
    // first unwritten piece once it is drawn, and otherwise draws a piece
    // itself or sleeps until the first is drawn.
    void run()
    {
        while (!inputEnded_ || written_ < read_)
            step();
    }

private:
    void step()
    {
        if (!inputEnded_ && !draining_ && read_ - written_ < slots_.size())
            readPiece();
        else if (written_ == read_)
            endDraining();
        else if (firstUnwrittenIsDrawn())
            writePiece();
        else if (const std::optional<PieceNumber> piece = claimReadPiece())
            drawOwnPiece(*piece);
        else
            awaitFirstUnwritten();
    }

    bool firstUnwrittenIsDrawn() { return slotOf(written_).drawn.load(std::memory_order_acquire) == drawnStamp(written_); }

    void awaitFirstUnwritten()
    {
        const std::atomic<Stamp>& drawn = slotOf(written_).drawn;
        for (Stamp seen; (seen = drawn.load(std::memory_order_acquire)) != drawnStamp(written_);)
            drawn.wait(seen, std::memory_order_acquire);
    }

    Slot& slotOf(PieceNumber piece) { return slots_[piece % slots_.size()]; }

    std::size_t textsPerPiece() const
    {
        if (writtenTexts_ == 0 || writtenArt_ == 0)
            return FirstPieceTexts;
        const std::size_t artPerText = std::max<std::size_t>(1, writtenArt_ / writtenTexts_);
        return std::clamp<std::size_t>(PieceArtBytes / artPerText, 1, MaxPieceTexts);
    }

    // Reads texts into the next slot until the piece is full, the texts end,
    // or the next one is not at hand: then what is read is written before
    // more is waited for.
    void readPiece()
    {
        Slot& slot = slotOf(read_);
        Piece& piece = slot.piece;
        piece.clear();
        const std::size_t wanted = textsPerPiece();
        while (piece.ends.size() < wanted && texts_.next(text_)) {
            piece.texts += text_;
            piece.ends.push_back(piece.texts.size());
            if (!texts_.waiting()) {
                draining_ = true;
                break;
            }
        }
        if (piece.ends.size() < wanted && !draining_)
            inputEnded_ = true;
        if (piece.ends.empty())
            return;
        ++read_;
        published_.store(read_, std::memory_order_release);
        readTicks_.fetch_add(1, std::memory_order_release);
        readTicks_.notify_one();
    }

    void endDraining()
    {
        draining_ = false;
        sink_.flush();
    }

    // The calling thread draws only when it has read and written all it
    // can: the threads drawing are too few, and one more starts, up to one
    // a core, so long as another piece waits beside this one. A batch of
    // one piece starts none; one whose reading and writing keep the calling
    // thread busy starts no more than keep up with it, rather than threads
    // that would sleep and be woken for every piece.
    void drawOwnPiece(PieceNumber piece)
    {
        if (read_ > piece + 1)
            startAnotherThread();
        drawPiece(piece, own_);
    }

    void startAnotherThread()
    {
        if (cannotStartThreads_ || threads_.size() + 1 >= maxThreads_)
            return;
        if (threads_.empty())
            shareOneMallocArena();
        try {
            threads_.emplace_back([this] { drawPieces(); });
        } catch (const std::system_error&) {
            // No more threads to be had (a limit on a user's or a
            // container's tasks): the ones started draw every piece.
            cannotStartThreads_ = true;
        } catch (const std::bad_alloc&) {
            cannotStartThreads_ = true;
        }
    }

    // Each thread opens a font of its own, then draws whichever piece comes
    // next. A thread that cannot open its font draws nothing: the others
    // draw every piece, and the art is the same.
    void drawPieces()
    {
        std::optional<Font> sibling;
        std::optional<PieceDrawer> drawer;
        try {
            sibling.emplace(font_.sibling());
            drawer.emplace(*sibling, drawing_);
        } catch (const FontError&) {
            return;
        } catch (const std::bad_alloc&) {
            return;
        }
        while (const std::optional<PieceNumber> piece = awaitReadPiece())
            drawPiece(*piece, *drawer);
    }

    // The next piece read and not yet taken, sleeping while there is none;
    // nothing once the batch is closed.
    std::optional<PieceNumber> awaitReadPiece()
    {
        while (true) {
            const Stamp ticks = readTicks_.load(std::memory_order_acquire);
            if (closed_.load(std::memory_order_acquire))
                return std::nullopt;
            if (const std::optional<PieceNumber> piece = claimReadPiece())
                return piece;
            readTicks_.wait(ticks, std::memory_order_acquire);
        }
    }

    // The next piece read and not yet taken, if there is one.
    std::optional<PieceNumber> claimReadPiece()
    {
        const PieceNumber read = published_.load(std::memory_order_acquire);
        PieceNumber next = nextToDraw_.load(std::memory_order_acquire);
        while (next < read)
            if (nextToDraw_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
                return next;
        return std::nullopt;
    }

    void drawPiece(PieceNumber piece, PieceDrawer& drawer)
    {
        Slot& slot = slotOf(piece);
        drawer.draw(slot.piece);
        slot.drawn.store(drawnStamp(piece), std::memory_order_release);
        slot.drawn.notify_one();
    }

    // Tells the piece's verdicts and writes its art, an empty row between the
    // art of one piece and the next as between two texts of one renderer.
    void writePiece()
    {
        const Piece& piece = slotOf(written_).piece;
        if (piece.failure)
            std::rethrow_exception(piece.failure);
        for (const Piece::Verdict& verdict : piece.verdicts)
            report_.judged(verdict.result, verdict.missing, verdict.borrowed);
        if (!piece.art.empty()) {
            if (wroteArt_)
                sink_.write(GapBetweenTexts);
            sink_.write(piece.art);
            wroteArt_ = true;
        }
        writtenTexts_ += piece.ends.size();
        writtenArt_ += piece.art.size();
        ++written_;
    }

    // Wakes every drawing thread and lets it end; one drawing still ends
    // its piece first.
    void close()
    {
        closed_.store(true, std::memory_order_release);
        readTicks_.fetch_add(1, std::memory_order_release);
        readTicks_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Font& font_;
    const Drawing drawing_;
    TextSource& texts_;
    TextReport& report_;
    ByteSink& sink_;
    const unsigned maxThreads_;
    std::vector<Slot> slots_;
    PieceDrawer own_;  // the calling thread's
    std::string text_;
    PieceNumber read_ = 0, written_ = 0;
    std::atomic<PieceNumber> published_{0};  // read_, for the drawing threads
    std::atomic<Stamp> readTicks_{0};        // counts reads and the close, to sleep on
    std::atomic<PieceNumber> nextToDraw_{0};
    std::atomic<bool> closed_{false};
    bool inputEnded_ = false;
    bool draining_ = false;  // the next text is not at hand: the pieces read are written first
    bool wroteArt_ = false;
    bool cannotStartThreads_ = false;
    std::size_t writtenTexts_ = 0, writtenArt_ = 0;
    std::vector<std::thread> threads_;
};

// Texts of any other layout, or a picture, drawn in turn on this thread.
void drawInTurn(Font& font, const Drawing& drawing, TextSource& texts, TextReport& report, ByteSink& sink)
{
    Renderer renderer(font, drawing.layout, drawing.format, drawing.style, sink);
    for (std::string text; texts.next(text);) {
        renderer.feed(text);
        const Result result = renderer.endText();
        report.judged(result, renderer.missingCharacters(), renderer.borrowedCharacters());
        if (!texts.waiting())
            renderer.flush();
    }
    renderer.finish();
}

}  // namespace

void drawBatch(Font& font, const Layout& layout, Format format, const ArtStyle& style, TextSource& texts,
               TextReport& report, ByteSink& sink)
{
    const Drawing drawing{.layout = layout, .format = format, .style = style};
    if (layout.arrangement != Arrangement::Line || isPicture(format)) {
        drawInTurn(font, drawing, texts, report, sink);
        return;
    }
    Batch(font, drawing, texts, report, sink).run();
}

}  // namespace quorvane
