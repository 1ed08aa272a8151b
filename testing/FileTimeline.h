#pragma once
// Test helper: when files in watched folders were opened and how they grew,
// on the steady clock, from inotify. A sound device that reads a WAV file
// from the start when it opens it, in real time, says with the open when
// each of its samples left; a recorder that appends what it receives as it
// arrives says with the growth when each part of its file arrived. So audio
// delays can be timed from the files at either end, whoever wrote them.
//
//   TestPeers::CFileTimeline timeline;
//   ASSERT_TRUE(timeline.Watch(folder, error)) << error;
//   ... run the call ...
//   const int64_t opened = timeline.LastOpenBefore("in.wav", someMicros);
//   const int64_t arrived = timeline.GrownMicros("dump-dec.wav", byteOffset);
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestPeers {

class CFileTimeline {
public:
    CFileTimeline() = default;
    ~CFileTimeline() { Stop(); }
    CFileTimeline(const CFileTimeline&) = delete;
    CFileTimeline& operator=(const CFileTimeline&) = delete;

    // Microseconds on the steady clock, the clock every time here is on.
    static int64_t NowMicros()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Watches the folder's files from now on (the first call starts the
    // watching thread); false with the reason when inotify refuses.
    bool Watch(const std::string& folder, std::string& error)
    {
        if (m_fd < 0) {
            m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (m_fd < 0) {
                error = "inotify is not available";
                return false;
            }
        }
        const int wd = inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_MODIFY);
        if (wd < 0) {
            error = "cannot watch " + folder;
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_folders[wd] = folder;
        }
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

    // The latest time the file (its name in a watched folder) was opened
    // at or before `micros`; -1 when it was not.
    int64_t LastOpenBefore(const std::string& name, int64_t micros) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int64_t found = -1;
        const auto it = m_files.find(name);
        if (it != m_files.end())
            for (const int64_t opened : it->second.opens)
                if (opened <= micros)
                    found = opened;
        return found;
    }

    // When the file first held at least `bytes` bytes since it was last
    // written anew (truncated or replaced); -1 when it never did.
    int64_t GrownMicros(const std::string& name, int64_t bytes) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_files.find(name);
        if (it != m_files.end())
            for (const auto& [micros, size] : it->second.growth)
                if (size >= bytes)
                    return micros;
        return -1;
    }

    // The names of the files written to so far.
    std::vector<std::string> WrittenFiles() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> names;
        for (const auto& [name, file] : m_files)
            if (!file.growth.empty())
                names.push_back(name);
        return names;
    }

private:
    static constexpr int kPollMs = 5;

    struct SFile {
        std::vector<int64_t> opens;
        std::vector<std::pair<int64_t, int64_t>> growth; // time, size
    };

    void Run()
    {
        alignas(inotify_event) char buffer[16384];
        while (!m_stop) {
            pollfd ready{m_fd, POLLIN, 0};
            if (poll(&ready, 1, kPollMs) <= 0)
                continue;
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            const int64_t now = NowMicros();
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->len != 0)
                    Note(event->wd, event->name, event->mask, now);
            }
        }
    }

    void Note(int wd, const std::string& name, uint32_t mask, int64_t now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SFile& file = m_files[name];
        if ((mask & IN_OPEN) != 0)
            file.opens.push_back(now);
        if ((mask & IN_MODIFY) != 0) {
            struct stat status {};
            const auto folder = m_folders.find(wd);
            if (folder == m_folders.end() || stat((folder->second + "/" + name).c_str(), &status) != 0)
                return;
            // A file smaller than it was has been written anew: its growth
            // starts again.
            if (!file.growth.empty() && status.st_size < file.growth.back().second)
                file.growth.clear();
            if (file.growth.empty() || status.st_size > file.growth.back().second)
                file.growth.emplace_back(now, static_cast<int64_t>(status.st_size));
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<int, std::string> m_folders;
    std::map<std::string, SFile> m_files;
};

} // namespace TestPeers
