/*
 * Collects dialed keys one by one and decides when the number is complete. A key enters at
 * DigitPressed, which turns the key code into a character and hands it to one of three steps,
 * depending on whether a plan is loaded and on the mode. Each step updates the shared collection
 * state and ends through EndDigitCollection, which reports first and then goes on hook. Going off
 * hook starts the no-digits timer, the first key hands over to the inter-digit timer, and a tone
 * point hands back. A step returns right after EndDigitCollection, because the collection is empty
 * by then.
 */
#include "manager/dialingrules/DialPlanManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/dialingrules/LocalDialPlan.h"
#include "manager/session/SessionObserver.h"

namespace Control {

namespace {

unsigned Milliseconds(int32_t seconds)
{
    // Zero and negative periods give 0, so a negative value never turns into a huge unsigned one;
    // 15 gives 15000.
    return seconds > 0 ? static_cast<unsigned>(seconds) * 1000u : 0u;
}

// The character of a key code; none (0) for a code outside the keypad.
wchar_t KeyCharacter(int32_t key)
{
    // The digit keys have consecutive codes, so the distance from KEY_0 is the digit: 24 - 19 = 5
    // gives '5'.
    if (key >= CDialPlanManager::KEY_0 && key < CDialPlanManager::KEY_0 + 10)
        return static_cast<wchar_t>(L'0' + (key - CDialPlanManager::KEY_0));
    if (key == CDialPlanManager::KEY_STAR)
        return L'*';
    if (key == CDialPlanManager::KEY_POUND)
        return L'#';
    // DigitPressed ignores a key with this result. KEY_PLUS would end here too, which is why it is
    // handled before the conversion.
    return L'\0';
}

} // namespace

CDialPlanManager::CDialPlanManager(int ownerId, Config::CConfigurationManager& config)
    : m_ownerId(ownerId), m_config(config)
{
}

bool CDialPlanManager::Initialize(int listenerId, int32_t noDigitsSeconds, int32_t interDigitSeconds)
{
    // The timers only get their parameters here; GoOffHook and the digit steps start them.
    m_noDigitsTimer.Init(TIMER_NO_DIGITS_ENTERED, listenerId, Milliseconds(noDigitsSeconds), L"No Digits Entered Timer",
                         m_ownerId);
    m_interDigitTimer.Init(TIMER_INTER_DIGIT_DIALING, listenerId, Milliseconds(interDigitSeconds),
                           L"Inter-Digit Dialing Timer", m_ownerId);
    return true;
}

void CDialPlanManager::SetNoDigitsTimeout(int32_t seconds)
{
    m_noDigitsTimer.SetTimeout(Milliseconds(seconds));
}

void CDialPlanManager::GoOffHook()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"GoOffHook().\n");
    // Only the free-tail flag is reset here. Emptying the collected digits is left to GoOnHook and
    // Reset.
    m_freeTail = false;
    m_active = true;
    m_noDigitsTimer.Start();
}

void CDialPlanManager::GoOnHook()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"GoOnHook().\n");
    m_noDigitsTimer.Stop();
    m_interDigitTimer.Stop();
    ClearCollection();
    m_active = false;
}

void CDialPlanManager::Reset()
{
    // Unlike GoOnHook, this leaves the off-hook state and the timers as they are, so collecting
    // goes on with an empty number.
    ClearCollection();
}

void CDialPlanManager::ClearCollection()
{
    m_collected.Empty();
    m_freeTail = false;
    // With no group chosen, the next server-plan key copies its group again. That copy replaces
    // m_candidates, so the old working copies need no clearing here.
    m_currentGroup = -1;
    m_position = 0;
    m_matching.clear();
}

void CDialPlanManager::End()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"End().\n");
    GoOnHook();
    m_observer = nullptr;
}

void CDialPlanManager::EndDigitCollection()
{
    // The report must come before GoOnHook, which empties m_collected. The observer gets a copy,
    // so its argument stays whole even if it calls back into this collector.
    if (m_observer)
        m_observer->DigitsDialed(Utils::CStringW(m_collected));
    GoOnHook();
}

void CDialPlanManager::RestartInterDigitTimer()
{
    // Once a key has come, silence means that the number is finished, not that nobody dialed, so
    // the other time-out takes over.
    m_noDigitsTimer.Stop();
    m_interDigitTimer.Start();
}

void CDialPlanManager::PublicDialTonePoint()
{
    if (m_observer)
        m_observer->PlayPublicDialTone();
    // After the second dial tone the collector waits as it did after the first: silence now leads
    // to DialToneTimedout, not to a report of the digits so far. Callers restart the inter-digit
    // timer before they get here, so the swap back has to come last.
    m_interDigitTimer.Stop();
    m_noDigitsTimer.Start();
}

void CDialPlanManager::DialString(const Utils::CStringW& number)
{
    if (!number.IsNumeric())
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL, L"DialString: invalid dial string (%ls), abort\n",
                               number.GetString());
    // The number goes to the observer without passing the plan or m_collected; GoOnHook then drops
    // keys collected before it.
    if (m_observer)
        m_observer->DigitsDialed(number);
    GoOnHook();
}

void CDialPlanManager::OnInterDigitTimeout()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"OnTimeoutInterDigitDialing().\n");
    // A time-out handled after the number has ended finds the collector inactive, so no second,
    // empty number is reported.
    if (m_active)
        EndDigitCollection();
}

void CDialPlanManager::OnNoDigitsTimeout()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"OnTimeoutNoDigitEntered().\n");
    if (!m_active)
        return;
    // The digits collected before a public dial tone are not reported in this case; GoOnHook
    // discards them.
    if (m_observer)
        m_observer->DialToneTimedout();
    GoOnHook();
}

void CDialPlanManager::DigitPressed(int32_t key)
{
    if (key == KEY_PLUS) {
        // The '+' joins the number but does not advance m_position, so a server plan is still
        // matched from its first character by the next key.
        RestartInterDigitTimer();
        m_collected += L'+';
        return;
    }
    const wchar_t digit = KeyCharacter(key);
    if (digit == L'\0') {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"DigitPressed: key code %d is not a dial-pad key, ignored.\n",
                               key);
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"DigitPressed(digit= %c).\n", digit);
    // The plan is tested before the mode: server mode without usable entries collects as if there
    // were no plan.
    if (!m_hasPlan)
        DigitWithoutPlan(digit);
    else if (m_serverMode)
        DigitWithServerPlan(digit);
    else
        DigitWithLocalPlan(digit);
}

void CDialPlanManager::DigitWithoutPlan(wchar_t digit)
{
    // Here '#' ends the number even as the first key. With a plan it does so only from the second
    // key on, since a number may then begin with '#'.
    if (digit == L'#') {
        ++m_position;
        EndDigitCollection();
        return;
    }
    RestartInterDigitTimer();
    // "**" at the start stands for '+'.
    if (m_position == 1 && digit == L'*' && m_collected.StartsWith(L"*")) {
        // The first star is replaced and the second is never appended, so "*" becomes "+" and
        // m_position stays 1.
        m_collected = L"+" + m_collected.Mid(1);
        return;
    }
    m_collected += digit;
    ++m_position;
    // Tested after each added key, so an emergency number is reported without waiting for the
    // inter-digit timer.
    if (m_config.IsEmergencyPhoneNumber(m_collected))
        EndDigitCollection();
}

void CDialPlanManager::DigitWithLocalPlan(wchar_t digit)
{
    if (digit == L'#' && m_position >= 1) {
        ++m_position;
        EndDigitCollection();
        return;
    }
    ++m_position;
    m_collected += digit;
    RestartInterDigitTimer();
    // A match ends the number only if no longer one can follow. With the plan "1..|1...", "123"
    // matches but waits, since "1..." may still fit; "1234" ends at once. Digits that match
    // nothing are collected until '#' or the time-out.
    if (Matches(m_mainExpression, m_collected) && !IsLongerMatchPossible(m_collected)) {
        EndDigitCollection();
        return;
    }
    // The tone expression keeps its 'z', so the text needs one too: after '9', "9z" matches the
    // tone point of "9z1..".
    if (Matches(m_toneExpression, m_collected + L"z"))
        PublicDialTonePoint();
}

void CDialPlanManager::SetServerDialPlanMode(bool server)
{
    m_serverMode = server;
    if (server)
        return;
    const Utils::CStringW text = m_config.GetStringValue(Config::Param::DialPlanInNonQprFormat, L"");
    if (text.IsEmpty())
        return;
    // The old plan goes before the conversion, so a text that cannot be converted leaves no plan,
    // not the previous one.
    ClearDialPlan();
    CLocalDialPlan plan;
    if (!ConvertLocalDialPlan(text, plan)) {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL,
                               L"SetServerDialPlanMode: the local dial plan '%ls' cannot be converted; no dial plan.\n",
                               text.GetString());
        return;
    }
    m_localPlanText = plan.planText;
    auto main = std::make_unique<Regex::CRegex>();
    if (main->CompileW(plan.mainExpression)) {
        m_mainExpression = std::move(main);
        m_hasPlan = true;
    } else {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL, L"SetServerDialPlanMode: local dial plan '%ls': %ls\n",
                               plan.mainExpression.GetString(), main->GetErrorText().GetString());
    }
    if (plan.toneExpression.IsEmpty())
        return;
    auto tone = std::make_unique<Regex::CRegex>();
    if (tone->CompileW(plan.toneExpression)) {
        m_toneExpression = std::move(tone);
        // A tone expression alone also counts as a plan; Matches treats the absent main expression
        // as no match.
        m_hasPlan = true;
    }
}

bool CDialPlanManager::IsLongerMatchPossible(const Utils::CStringW& digits)
{
    // The expression depends on the number of digits, so it is built and compiled anew for each
    // check. If it does not compile, the matching number counts as complete.
    if (!m_longerMatchExpression.CompileW(LongerMatchExpression(m_localPlanText, digits.GetLength())))
        return false;
    Regex::CMatch match;
    // The appended '.' stands for the key still to come; the expression has an any-key at that
    // place.
    return m_longerMatchExpression.MatchW(match, digits + L".").IsMatched();
}

bool CDialPlanManager::Matches(const std::unique_ptr<Regex::CRegex>& expression, const Utils::CStringW& text)
{
    Regex::CMatch match;
    return expression && expression->MatchW(match, text).IsMatched();
}

void CDialPlanManager::ClearDialPlan()
{
    // Clears the plans of both modes but not the digits being collected.
    m_hasPlan = false;
    for (std::vector<Utils::CStringW>& group : m_groups)
        group.clear();
    m_localPlanText.Empty();
    m_mainExpression.reset();
    m_toneExpression.reset();
}

} // namespace Control
