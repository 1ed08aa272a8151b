#include "core/base/Random.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <random>
#include <vector>

namespace Utils {

namespace {

class CRandomSource {
public:
    CRandomSource()
    {
        std::random_device device;
        const uint64_t clock = ClockBits();
        std::seed_seq seed{device(), device(), static_cast<uint32_t>(clock),
                           static_cast<uint32_t>(clock >> 32)};
        m_engine.seed(seed);
    }

    int32_t Next(int32_t low, int32_t high)
    {
        std::uniform_int_distribution<int64_t> range(low, static_cast<int64_t>(high) - 1);
        std::lock_guard<std::mutex> guard(m_mutex);
        return static_cast<int32_t>(range(m_engine));
    }

    void Mix(uint32_t value)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const uint64_t clock = ClockBits();
        std::seed_seq seed{value, static_cast<uint32_t>(m_engine()),
                           static_cast<uint32_t>(clock), static_cast<uint32_t>(clock >> 32)};
        m_engine.seed(seed);
    }

private:
    static uint64_t ClockBits()
    {
        return static_cast<uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }

    std::mutex m_mutex;
    std::mt19937 m_engine;
};

CRandomSource& Source()
{
    static CRandomSource source;
    return source;
}

} // namespace

int32_t GetRandomInRange(int32_t low, int32_t high)
{
    if (high <= low)
        return low;
    return Source().Next(low, high);
}

void SetRandomSeed(uint32_t value)
{
    if (value != 0)
        Source().Mix(value);
}

namespace {

// Reads from the kernel's generator; a read can return short or be
// interrupted. False when it fails.
bool ReadKernelRandom(unsigned char* buffer, size_t length)
{
    size_t filled = 0;
    while (filled < length) {
        ssize_t got = getrandom(buffer + filled, length - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

} // namespace

int GetRandomBytes(unsigned char* buffer, size_t length)
{
    if (!buffer || length == 0 || length > static_cast<size_t>(INT_MAX))
        return 1;
    // Small draws (tags, branches, nonces, identifiers: several per SIP
    // request) come from a per-thread batch of the kernel's bytes, one system
    // call for many of them; each byte is handed out once and wiped from the
    // batch. Longer draws, keys among them, read the kernel directly.
    constexpr size_t kBatch = 256;
    constexpr size_t kLargestFromBatch = 16;
    if (length > kLargestFromBatch)
        return ReadKernelRandom(buffer, length) ? 0 : 1;
    thread_local unsigned char batch[kBatch];
    thread_local size_t left = 0;
    if (left < length) {
        if (!ReadKernelRandom(batch, kBatch))
            return 1;
        left = kBatch;
    }
    unsigned char* taken = batch + (left - length);
    std::memcpy(buffer, taken, length);
    std::memset(taken, 0, length);
    left -= length;
    return 0;
}


namespace {

// Hexadecimal digits of bytes, lower case, with "-" before the bytes at the
// given offsets.
CStringW UuidText(const unsigned char* bytes, size_t count, std::initializer_list<size_t> breaks)
{
    CStringW text;
    CStringW digits;
    for (size_t i = 0; i < count; ++i) {
        for (size_t b : breaks)
            if (b == i)
                text.AppendChar(L'-');
        text.Append(digits.Format(L"%02x", bytes[i]));
    }
    return text;
}

// The hardware address of the adapter with the lowest interface index that
// is not loopback and has one.
bool FirstAdapterAddress(unsigned char (&mac)[6])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    int bestIndex = -1;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6 || (bestIndex >= 0 && link->sll_ifindex >= bestIndex))
            continue;
        static const unsigned char zero[6] = {};
        if (std::memcmp(link->sll_addr, zero, 6) == 0)
            continue;
        std::memcpy(mac, link->sll_addr, 6);
        bestIndex = link->sll_ifindex;
    }
    freeifaddrs(list);
    return bestIndex >= 0;
}

// Key of the text scrambler.
const unsigned char kScrambleKey[16] = {0x3b, 0x11, 0x52, 0x07, 0x4e, 0x29, 0x16, 0x5d,
                                        0x0c, 0x43, 0x38, 0x21, 0x5a, 0x14, 0x31, 0x4a};

constexpr wchar_t kFirstPrintable = L' ';
constexpr wchar_t kLastPrintable = L'~';
constexpr int kPrintableCount = kLastPrintable - kFirstPrintable + 1;

// Shifts every printable character forward (direction 1) or back (-1) by
// the next key byte. The text is rebuilt in a buffer that is wiped
// afterwards, and the old storage is wiped before it is given up.
void ShiftPrintable(CStringW& text, int direction)
{
    const int length = text.GetLength();
    std::vector<wchar_t> shifted(text.GetBuffer(), text.GetBuffer() + length);
    size_t keyIndex = 0;
    for (wchar_t& c : shifted) {
        if (c < kFirstPrintable || c > kLastPrintable)
            continue;
        const int offset = c - kFirstPrintable;
        const int key = kScrambleKey[keyIndex++ % sizeof(kScrambleKey)] % kPrintableCount;
        c = static_cast<wchar_t>(kFirstPrintable +
                                 (offset + direction * key + kPrintableCount) % kPrintableCount);
    }
    text.SecureWipe();
    text = CStringW(shifted.data(), length);
    if (!shifted.empty())
        explicit_bzero(shifted.data(), shifted.size() * sizeof(wchar_t));
}

// The version 1 text, made once from the first adapter's hardware address:
// it names this device for as long as the process runs, and reading the
// interface list takes netlink round trips on every message that carries it.
// Until an adapter is found, each call looks again.
bool DeviceInstanceUuid(CStringW& out)
{
    static std::mutex lock;
    static CStringW made;
    std::lock_guard<std::mutex> guard(lock);
    if (made.IsEmpty()) {
        unsigned char mac[6];
        if (!FirstAdapterAddress(mac))
            return false;
        made = CStringW(L"00000000-0000-1000-8000-");
        made.Append(UuidText(mac, sizeof(mac), {}));
    }
    out = made;
    return true;
}

} // namespace

bool CreateInstanceUuid(CStringW& out, int version)
{
    if (version == 1)
        return DeviceInstanceUuid(out);
    if (version == 4) {
        unsigned char bytes[16];
        if (GetRandomBytes(bytes, sizeof(bytes)) != 0)
            return false;
        bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
        bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
        out = UuidText(bytes, sizeof(bytes), {4, 6, 8, 10});
        return true;
    }
    return false;
}

void ScrambleText(CStringW& text)
{
    ShiftPrintable(text, 1);
}

void DescrambleText(CStringW& text)
{
    ShiftPrintable(text, -1);
}

} // namespace Utils
