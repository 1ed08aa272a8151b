#pragma once
// The file a WAV device plays into, written as it plays: a 16 kHz 16-bit
// mono WAV whose header is brought up to date with every write, so that a
// reader finds a valid file at any time, holding all but the last 100 ms
// played. The devices of several engines may name one file (the ringer's
// and the loudspeaker's): the sides playing into it at once share one
// writer, which mixes their blocks by the time they were played. What is
// held in memory is one fixed window of blocks, however long the playout.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qvoe {

class SharedWavFile;

// One playout side's share of a file. Not thread-safe: its side's thread
// writes, its owner closes once that thread has ended.
class WavOutput {
public:
    // The 10 ms blocks that every side has played are written this many at
    // a time, as the last of them is played (and what is left at the close).
    static constexpr size_t kFlushBlocks = 10;

    // Joins the writer of `path` while other sides play into it, at the
    // point in time the furthest of them reached; else creates the file
    // anew (mode 0600 when new), replacing what an earlier playout left.
    // Null with the reason when the file cannot be created.
    static std::unique_ptr<WavOutput> Open(const std::string& path, std::string& error);
    // Closes.
    ~WavOutput();
    WavOutput(const WavOutput&) = delete;
    WavOutput& operator=(const WavOutput&) = delete;

    // Adds this side's next 10 ms block (kSamplesPer10Ms samples); false
    // once the file refused a write (logged once).
    bool Write(const int16_t* block);
    // Leaves the file, which the last side to leave completes; false when
    // a write failed. Closing again does nothing.
    bool Close();

private:
    WavOutput(std::shared_ptr<SharedWavFile> file, int side) : m_file(std::move(file)), m_side(side) {}

    std::shared_ptr<SharedWavFile> m_file;
    int m_side;
};

} // namespace qvoe
