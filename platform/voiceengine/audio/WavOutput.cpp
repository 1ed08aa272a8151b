#include "voiceengine/audio/WavOutput.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/audio/FileIo.h"
#include "voiceengine/audio/WavFormat.h"
#include "voiceengine/codecs/AudioCodec.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace qvoe {
namespace {

constexpr size_t kBlockBytes = kSamplesPer10Ms * 2;
// The blocks kept for mixing: sides that drift apart by more than a
// second (a stalled machine) are mixed that far apart at most.
constexpr size_t kWindowBlocks = 100;
constexpr size_t kFlushBlocks = WavOutput::kFlushBlocks;
// The header's 32-bit lengths bound the file (kWavUnknownLength means
// "up to the end", so the data stays below it).
constexpr uint64_t kMaxDataBlocks = (kWavUnknownLength - kWavHeaderBytes) / kBlockBytes;

bool WriteAt(int fd, const uint8_t* bytes, size_t count, uint64_t offset)
{
    while (count > 0) {
        const ssize_t done = pwrite(fd, bytes, count, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        count -= static_cast<size_t>(done);
        offset += static_cast<uint64_t>(done);
    }
    return true;
}

} // namespace

// The writer of one file, shared by the sides that play into it.
class SharedWavFile {
public:
    SharedWavFile(FILE* file, std::string path)
        : m_file(file), m_path(std::move(path)), m_window(kWindowBlocks * kSamplesPer10Ms),
          m_bytes(kWindowBlocks * kBlockBytes)
    {
    }
    ~SharedWavFile() { fclose(m_file); }
    SharedWavFile(const SharedWavFile&) = delete;
    SharedWavFile& operator=(const SharedWavFile&) = delete;

    bool Begin() { return WriteHeader(); }

    int Join()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        uint64_t at = m_flushed + m_pending;
        if (!m_positions.empty())
            at = std::max_element(m_positions.begin(), m_positions.end(), [](const auto& a, const auto& b) {
                     return a.second < b.second;
                 })->second;
        const int side = m_nextSide++;
        m_positions[side] = at;
        return side;
    }

    bool Write(int side, const int16_t* block)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        uint64_t& position = m_positions[side];
        // A side a window behind the others (its clock restarted after a
        // stall) goes on at the window's start.
        position = std::max(position, m_flushed);
        size_t index = static_cast<size_t>(position - m_flushed);
        if (index == kWindowBlocks) {
            Flush(1);
            --index;
        }
        int16_t* into = &m_window[index * kSamplesPer10Ms];
        if (index == m_pending) {
            std::memcpy(into, block, kBlockBytes);
            ++m_pending;
        } else {
            MixInto(into, block, kSamplesPer10Ms);
        }
        ++position;
        const size_t final = static_cast<size_t>(Slowest() - m_flushed);
        if (final >= kFlushBlocks)
            Flush(final);
        return !m_failed;
    }

    bool Leave(int side)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_positions.erase(side);
        Flush(m_positions.empty() ? m_pending : static_cast<size_t>(Slowest() - m_flushed));
        return !m_failed;
    }

private:
    // Lock held: the next block every side has reached.
    uint64_t Slowest() const
    {
        uint64_t slowest = m_flushed + m_pending;
        for (const auto& side : m_positions)
            slowest = std::min(slowest, std::max(side.second, m_flushed));
        return slowest;
    }

    // Lock held: writes the first `count` blocks of the window after the
    // data on disk, then the header with the new length, so that the
    // header never counts more than the file holds. Blocks past a full or
    // failed file are lost.
    void Flush(size_t count)
    {
        count = std::min(count, m_pending);
        if (count == 0)
            return;
        const size_t kept =
            m_failed ? 0 : static_cast<size_t>(std::min<uint64_t>(count, kMaxDataBlocks - m_dataBlocks));
        if (!m_failed && kept < count && !m_full) {
            m_full = true;
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_AUDIO, "WAV device: %s is full, the rest is lost",
                                                    m_path.c_str());
        }
        if (kept > 0) {
            for (size_t i = 0; i < kept * kSamplesPer10Ms; ++i) {
                const auto v = static_cast<uint16_t>(m_window[i]);
                m_bytes[2 * i] = static_cast<uint8_t>(v);
                m_bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
            }
            if (!WriteAt(fileno(m_file), m_bytes.data(), kept * kBlockBytes,
                         kWavHeaderBytes + m_dataBlocks * kBlockBytes)) {
                Fail();
            } else {
                m_dataBlocks += kept;
                if (!WriteHeader())
                    Fail();
            }
        }
        m_flushed += count;
        m_pending -= count;
        std::memmove(m_window.data(), m_window.data() + count * kSamplesPer10Ms, m_pending * kBlockBytes);
    }

    bool WriteHeader()
    {
        const auto header =
            MakeWavHeader(kWavTagPcm, kEngineRate, 16, static_cast<uint32_t>(m_dataBlocks * kBlockBytes));
        return WriteAt(fileno(m_file), header.data(), header.size(), 0);
    }

    void Fail()
    {
        if (!m_failed)
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_AUDIO, "WAV device: cannot write %s: %s",
                                                    m_path.c_str(), std::strerror(errno));
        m_failed = true;
    }

    FILE* const m_file;
    const std::string m_path;
    std::mutex m_lock;
    std::map<int, uint64_t> m_positions; // each side's next block
    int m_nextSide = 1;
    uint64_t m_flushed = 0;    // blocks of the file's time before the window
    uint64_t m_dataBlocks = 0; // blocks on disk
    size_t m_pending = 0;      // blocks in the window after them
    std::vector<int16_t> m_window;
    std::vector<uint8_t> m_bytes;
    bool m_failed = false;
    bool m_full = false;
};

namespace {

// The files being written, by path.
std::mutex g_filesLock;
std::map<std::string, std::weak_ptr<SharedWavFile>> g_files;

} // namespace

std::unique_ptr<WavOutput> WavOutput::Open(const std::string& path, std::string& error)
{
    std::lock_guard<std::mutex> lock(g_filesLock);
    for (auto it = g_files.begin(); it != g_files.end();)
        it = it->second.expired() ? g_files.erase(it) : std::next(it);
    std::shared_ptr<SharedWavFile> file = g_files[path].lock();
    if (!file) {
        FILE* created = CreateFileForWriting(path, error);
        if (!created)
            return nullptr;
        file = std::make_shared<SharedWavFile>(created, path);
        if (!file->Begin()) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return nullptr;
        }
        g_files[path] = file;
    }
    const int side = file->Join();
    return std::unique_ptr<WavOutput>(new WavOutput(std::move(file), side));
}

WavOutput::~WavOutput()
{
    Close();
}

bool WavOutput::Write(const int16_t* block)
{
    return m_file && m_file->Write(m_side, block);
}

bool WavOutput::Close()
{
    if (!m_file)
        return true;
    const bool ok = m_file->Leave(m_side);
    m_file.reset();
    return ok;
}

} // namespace qvoe
