#include "voiceengine/rtp/RtpSockets.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace qvoe {
namespace {

// Datagrams up to this size are handed on; UDP over IPv4 and IPv6 carries at
// most 65,527 payload octets without jumbograms.
constexpr size_t kMaxDatagramBytes = 64 * 1024;
constexpr int kEventsPerWait = 32;
// The epoll tag of the wake-up descriptor; a pair's sockets carry their
// registration number shifted left by one, with the low bit set for RTCP.
constexpr uint64_t kWakeTag = 0;

} // namespace

struct PacketReceiver::State {
    struct Entry {
        int key;
        int fds[2]; // RTP, RTCP
        Handler handler;
    };

    ~State()
    {
        if (epollFd >= 0)
            close(epollFd);
        if (wakeFd >= 0)
            close(wakeFd);
    }

    std::mutex lock;
    std::condition_variable idle; // signalled when a handler returns
    int epollFd = -1;
    int wakeFd = -1;
    bool stop = false;
    std::thread::id threadId;
    uint64_t nextId = 1;
    std::unordered_map<uint64_t, std::shared_ptr<Entry>> entries;
    std::unordered_map<int, uint64_t> idByKey;
    uint64_t running = 0; // the registration whose handler runs now (0: none)
    int runningKey = 0;   // and its key
};

void PacketReceiver::ReceiveLoop(const std::shared_ptr<State>& state)
{
    pthread_setname_np(pthread_self(), "VoE receive");
    std::vector<uint8_t> buffer(kMaxDatagramBytes);
    epoll_event events[kEventsPerWait];
    for (;;) {
        const int ready = epoll_wait(state->epollFd, events, kEventsPerWait, -1);
        if (ready < 0 && errno != EINTR) {
            // Nothing is received any more: later Adds say so.
            std::lock_guard<std::mutex> lock(state->lock);
            state->stop = true;
            return;
        }
        for (int i = 0; i < ready; ++i) {
            const uint64_t tag = events[i].data.u64;
            std::shared_ptr<State::Entry> entry;
            {
                std::lock_guard<std::mutex> lock(state->lock);
                if (state->stop)
                    return;
                if (tag == kWakeTag)
                    continue;
                const auto found = state->entries.find(tag >> 1);
                if (found == state->entries.end())
                    continue; // removed after epoll reported it
                entry = found->second;
                state->running = tag >> 1;
                state->runningKey = entry->key;
            }
            const bool rtcp = (tag & 1) != 0;
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            // MSG_TRUNC makes a larger datagram report its real size, so that
            // it is dropped rather than handed on cut.
            const ssize_t got = recvfrom(entry->fds[rtcp ? 1 : 0], buffer.data(), buffer.size(), MSG_TRUNC,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got >= 0 && static_cast<size_t>(got) <= buffer.size())
                entry->handler(rtcp, buffer.data(), static_cast<size_t>(got), from);
            // A Remove that came meanwhile waits until this is done, so the
            // handler is never destroyed after Remove returned.
            entry.reset();
            {
                std::lock_guard<std::mutex> lock(state->lock);
                state->running = 0;
            }
            state->idle.notify_all();
        }
    }
}

PacketReceiver::PacketReceiver() : m_state(std::make_shared<State>()) {}

PacketReceiver::~PacketReceiver()
{
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->stop = true;
        if (m_state->wakeFd >= 0) {
            const uint64_t one = 1;
            if (write(m_state->wakeFd, &one, sizeof one) < 0) {
                // The counter is already non-zero: the thread wakes anyway.
            }
        }
    }
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // it ends on its own once the handler returns
    else
        m_thread.join();
}

bool PacketReceiver::StartLocked()
{
    State& state = *m_state;
    if (m_thread.joinable())
        return true;
    if (state.epollFd < 0)
        state.epollFd = epoll_create1(EPOLL_CLOEXEC);
    if (state.wakeFd < 0)
        state.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state.epollFd < 0 || state.wakeFd < 0)
        return false;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeTag;
    if (epoll_ctl(state.epollFd, EPOLL_CTL_ADD, state.wakeFd, &wake) != 0 && errno != EEXIST)
        return false;
    try {
        m_thread = std::thread(ReceiveLoop, m_state);
    } catch (const std::system_error&) {
        return false;
    }
    state.threadId = m_thread.get_id();
    return true;
}

bool PacketReceiver::Add(int key, int rtpFd, int rtcpFd, Handler handler)
{
    Remove(key);
    std::lock_guard<std::mutex> lock(m_state->lock);
    State& state = *m_state;
    // A concurrent Add of the same key that came first keeps it.
    if (state.stop || state.idByKey.count(key) != 0 || !StartLocked())
        return false;
    const uint64_t id = state.nextId++;
    auto entry = std::make_shared<State::Entry>(State::Entry{key, {rtpFd, rtcpFd}, std::move(handler)});
    for (int i = 0; i < 2; ++i) {
        if (entry->fds[i] < 0)
            continue;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = (id << 1) | static_cast<uint64_t>(i);
        if (epoll_ctl(state.epollFd, EPOLL_CTL_ADD, entry->fds[i], &event) != 0) {
            if (i == 1 && entry->fds[0] >= 0)
                epoll_ctl(state.epollFd, EPOLL_CTL_DEL, entry->fds[0], nullptr);
            return false;
        }
    }
    state.entries.emplace(id, std::move(entry));
    state.idByKey[key] = id;
    return true;
}

bool PacketReceiver::Has(int key) const
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->idByKey.count(key) != 0;
}

void PacketReceiver::Remove(int key)
{
    // Declared before the lock, so that the handler (and what it holds) is
    // destroyed after the lock is released.
    std::shared_ptr<State::Entry> entry;
    std::unique_lock<std::mutex> lock(m_state->lock);
    State& state = *m_state;
    uint64_t waitFor = 0;
    const auto found = state.idByKey.find(key);
    if (found != state.idByKey.end()) {
        waitFor = found->second;
        state.idByKey.erase(found);
        const auto registered = state.entries.find(waitFor);
        entry = registered->second;
        state.entries.erase(registered);
        for (const int fd : entry->fds)
            if (fd >= 0)
                epoll_ctl(state.epollFd, EPOLL_CTL_DEL, fd, nullptr);
    } else if (state.running != 0 && state.runningKey == key && state.entries.count(state.running) == 0) {
        // Another thread's Remove of this key took the registration away;
        // this one too returns only once its handler has finished.
        waitFor = state.running;
    }
    // On the receive thread the running handler is the caller: waiting for
    // it would never end.
    if (waitFor != 0 && std::this_thread::get_id() != state.threadId)
        state.idle.wait(lock, [&] { return state.running != waitFor; });
}

} // namespace qvoe
