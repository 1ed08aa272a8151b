#pragma once
// Utils::CTimeSpan: a signed 64-bit number of seconds.
#include <cstdint>

namespace Utils {

class CTimeSpan {
public:
    CTimeSpan() = default;
    explicit CTimeSpan(int64_t seconds) : m_seconds(seconds) {}
    // Negative parts count as 0.
    CTimeSpan(int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
        : m_seconds(Part(days) * 86400 + Part(hours) * 3600 + Part(minutes) * 60 + Part(seconds))
    {
    }

    int64_t GetTotalSeconds() const { return m_seconds; }

    bool operator==(const CTimeSpan& other) const { return m_seconds == other.m_seconds; }
    bool operator!=(const CTimeSpan& other) const { return m_seconds != other.m_seconds; }

private:
    static int64_t Part(int32_t value) { return value < 0 ? 0 : value; }

    int64_t m_seconds = 0;
};

} // namespace Utils
