#pragma once
// The set of users that have started a manager: bit n while user n has it
// started. Several subsystems share each manager, and only the last user's
// shutdown stops it.
#include <atomic>
#include <cstdint>

namespace ZHSIP {

class CUserMask {
public:
    static constexpr int32_t kMaxUser = 31;

    static bool IsValidUser(int32_t user) { return user >= 0 && user <= kMaxUser; }

    // The user must be valid.
    void Add(int32_t user) { m_bits.fetch_or(Bit(user)); }
    // True when users remain after this one's bit is cleared.
    bool RemoveAndCheckOthers(int32_t user) { return (m_bits.fetch_and(~Bit(user)) & ~Bit(user)) != 0; }

private:
    static uint32_t Bit(int32_t user) { return 1u << static_cast<uint32_t>(user); }

    std::atomic<uint32_t> m_bits{0};
};

} // namespace ZHSIP
