#pragma once
// Control::CDialPlanManager: the digit collector of one session manager. It
// collects the keys dialed off hook and decides when the number is complete
// against the dial plan: the server's entries (server mode), the local dial
// plan DialPlanInNonQprFormat (local mode), or none ('#', an emergency
// number or the inter-digit time-out end the number). It reports to its
// observer: the number, the point of the second (public) dial tone, and a
// dial tone that timed out. Everything runs on the session manager's thread;
// its two timers fire to that thread's listener.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/regex/Regex.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/SessionNeighbours.h"

#include <array>
#include <memory>
#include <vector>

namespace Config {
class CConfigurationManager;
}

namespace Control {

class CDialPlanManager : public IDialPlanManager {
public:
    // Timer ids, the type ids of the fired timer messages.
    enum eTimerId : int {
        TIMER_NO_DIGITS_ENTERED = 11,
        TIMER_INTER_DIGIT_DIALING = 12,
    };
    // Key codes of the digit events: 19 to 28 the keys '0' to '9'.
    enum eKeyCode : int32_t {
        KEY_0 = 19,
        KEY_STAR = 29,
        KEY_POUND = 30,
        KEY_PLUS = 57,
    };

    // `ownerId`, the signaling manager's id, is stamped into the timers.
    CDialPlanManager(int ownerId, Config::CConfigurationManager& config);

    void SetObserver(IDialPlanManagerObserver* observer) override { m_observer = observer; }
    // The timers' listener and periods; true.
    bool Initialize(int listenerId, int32_t noDigitsSeconds, int32_t interDigitSeconds) override;
    void SetNoDigitsTimeout(int32_t seconds) override;
    void OnNoDigitsTimeout() override;
    void OnInterDigitTimeout() override;
    // The server's dial plan with the feature set of the call server, the
    // local one otherwise.
    void SetQeltoEnvironment(bool qelto) override { SetServerDialPlanMode(qelto); }
    // The server's entries; an entry beginning with '+' makes the list
    // unusable.
    void SetDialPlan(const Utils::CArray<Utils::CStringW>& entries) override;
    void GoOffHook() override;
    void GoOnHook() override;
    bool IsOffHook() const override { return m_active; }
    // The whole number at once: reported as it is.
    void DialString(const Utils::CStringW& number) override;
    void OnDigitReleased(int32_t key) override { DigitPressed(key); }
    // Forgets the digits collected so far.
    void Reset() override;
    // Stops collecting for good: no report reaches the observer any more.
    void End() override;
    Utils::CStringW GetDialedDigits() const override { return m_collected; }
    bool HasCollectedDigits() const override { return !m_collected.IsEmpty(); }

    void SetServerDialPlanMode(bool server);
    void DigitPressed(int32_t key);

private:
    static constexpr int kGroups = 12;

    void ClearDialPlan();
    void ClearCollection();
    void EndDigitCollection();
    void RestartInterDigitTimer();
    void PublicDialTonePoint();
    void DigitWithoutPlan(wchar_t digit);
    void DigitWithServerPlan(wchar_t digit);
    void DigitWithLocalPlan(wchar_t digit);
    // The server-plan step of a key over the chosen group's candidates.
    void MatchCandidates(wchar_t digit);
    bool IsLongerMatchPossible(const Utils::CStringW& digits);
    static bool Matches(const std::unique_ptr<Regex::CRegex>& expression, const Utils::CStringW& text);

    int m_ownerId;
    Config::CConfigurationManager& m_config;
    Msg::CTimerMessage m_noDigitsTimer;
    Msg::CTimerMessage m_interDigitTimer;
    Utils::CStringW m_collected;
    bool m_active = false;
    IDialPlanManagerObserver* m_observer = nullptr;

    // Server mode: the entries by first key ('0' to '9', '*', '#'), the
    // working copies of the chosen group (wildcards overwritten by the keys
    // dialed) and the indexes of those still matching.
    std::array<std::vector<Utils::CStringW>, kGroups> m_groups;
    std::vector<Utils::CStringW> m_candidates;
    int m_currentGroup = -1;
    std::vector<size_t> m_matching;
    int m_position = 0;
    bool m_hasPlan = false;
    bool m_freeTail = false;
    bool m_serverMode = false;

    // Local mode.
    Utils::CStringW m_localPlanText;
    std::unique_ptr<Regex::CRegex> m_mainExpression;
    std::unique_ptr<Regex::CRegex> m_toneExpression;
    Regex::CRegex m_longerMatchExpression;
};

} // namespace Control
