/*
 * Rewrites phone numbers for dialing or into canonical form, and keeps the settings this depends
 * on current. An evaluation first checks whether the rules may touch the number, then reduces it
 * to dialable characters, asks the pattern rules if present and the simple rules if those give
 * nothing, and finally puts the uncleaned tail back. Evaluations hold the instance's lock shared
 * and updates hold it exclusively. A separate lock guards creating and deleting the process-wide
 * instance.
 */
#include "manager/dialingrules/DialingRulesMgr.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/dialingrules/PatternMatchDialRules.h"
#include "manager/dialingrules/SimpleDialRules.h"
#include "message/SettingsMessages.h"

#include <atomic>
#include <mutex>

namespace Control {

namespace {

namespace P = Config::Param;

std::mutex g_instanceLock;
CDialingRulesMgr* g_instance = nullptr;
// Atomic because SetShuttingDown writes it without taking g_instanceLock.
std::atomic<bool> g_shuttingDown{false};

bool IsAsciiLetter(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}

// The telephone keypad digit of an upper-case letter (ITU-T E.161).
wchar_t KeypadDigit(wchar_t upper)
{
    // One entry for each letter from 'A' to 'Z'; another character would index outside the table,
    // so the caller checks for a letter and converts it to upper case first.
    static const wchar_t kDigits[] = L"22233344455566677778889999";
    return kDigits[upper - L'A'];
}

// The dialable characters of the number into `cleaned`: digits, '#', '*'
// and '+' as they are, letters as their keypad digits, everything else
// dropped. The walk stops at ',', '@' and the "~p" and "~w" marks; the
// result is the index where it stopped, or the length of the number.
int CleanNumber(const Utils::CStringW& number, Utils::CStringW& cleaned)
{
    cleaned.Empty();
    for (int i = 0; i < number.GetLength(); ++i) {
        const wchar_t ch = number.GetAt(i);
        if ((ch >= L'0' && ch <= L'9') || ch == L'#' || ch == L'*' || ch == L'+') {
            cleaned += ch;
        } else if (IsAsciiLetter(ch)) {
            // Clearing bit 0x20 makes an ASCII letter upper case: 'f' (0x66) becomes 'F' (0x46),
            // which gives '3'.
            cleaned += KeypadDigit(ch & ~0x20);
        } else if (ch == L'~') {
            // A '~' without 'p' or 'w' after it is dropped like other punctuation, also at the end
            // of the number.
            const wchar_t next = i + 1 < number.GetLength() ? number.GetAt(i + 1) : L'\0';
            if (next == L'p' || next == L'w')
                return i;
        } else if (ch == L',' || ch == L'@') {
            // The index lets the caller append the rest unchanged: "1-800-FLOWERS,55" gives
            // "18003569377" and 13, and the text from 13 on is ",55".
            return i;
        }
    }
    return number.GetLength();
}

// The value of a settings item as text.
Utils::CStringW ValueText(const CValue& value)
{
    // The first member that is set wins: text, then integer, then boolean as "1" or "0". An item
    // with none set gives an empty text, which is then stored as the parameter's value.
    if (value.stringValue.IsSet())
        return value.stringValue.Get();
    if (value.intValue.IsSet())
        return Utils::CStringW(value.intValue.Get());
    if (value.boolValue.IsSet())
        return value.boolValue.Get() ? L"1" : L"0";
    return Utils::CStringW();
}

} // namespace

CDialingRulesMgr::CDialingRulesMgr(Config::IConfigurationManager& config, const Utils::CStringW& rulesDocument)
    : m_config(config), m_simpleRules(std::make_unique<CSimpleDialRules>(config)),
      m_emergencyNumber(config.GetStringValue(P::EmergencyNumber, L""))
{
    // Without the document m_patternRules stays null, and both evaluations go straight to the
    // simple rules.
    if (CPatternMatchDialRules::RulesFileExists(rulesDocument))
        m_patternRules = std::make_unique<CPatternMatchDialRules>(rulesDocument);
}

// Defined here, where both rule classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete its object.
CDialingRulesMgr::~CDialingRulesMgr() = default;

CDialingRulesMgr* CDialingRulesMgr::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    // Shutting down blocks only the creation: an instance that exists is still returned until
    // DestroyInstance. The lock covers the pointer, not its later use, so callers must be done
    // with the instance before it is deleted.
    if (!g_shuttingDown && !g_instance) {
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        g_instance =
            new CDialingRulesMgr(config, config.GetApplicationDataPath() + CPatternMatchDialRules::kRulesFileName);
    }
    return g_instance;
}

void CDialingRulesMgr::SetShuttingDown()
{
    g_shuttingDown = true;
}

void CDialingRulesMgr::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    // Deleting null does nothing, so this also works when no instance was created. The flag is set
    // under the same lock, so GetInstance cannot create a new one in between.
    delete g_instance;
    g_instance = nullptr;
    g_shuttingDown = true;
}

bool CDialingRulesMgr::CanApplyRules(const Utils::CStringW& number) const
{
    // Compared exactly as entered, before any cleaning, so that the emergency number is never
    // rewritten. The caller must hold m_lock, because a settings request can replace
    // m_emergencyNumber.
    if (number == m_emergencyNumber)
        return false;
    // Leading blanks and control characters are skipped. A number made up only of them passes this
    // test.
    int first = 0;
    while (first < number.GetLength() && number.GetAt(first) <= 32)
        ++first;
    if (first < number.GetLength()) {
        const wchar_t ch = number.GetAt(first);
        // Numbers that begin with '*' or '#', such as "*72", are refused here and so stay as
        // entered.
        if (ch != L'+' && ch != L'(' && !(ch >= L'0' && ch <= L'9') && !IsAsciiLetter(ch))
            return false;
    }
    // Letters before an '@' mark a name, not a keypad spelling: "sales@host" is refused,
    // "5551234@host" is not. Without an '@' the loop does not run, so "1-800-FLOWERS" passes.
    const int at = number.Find(L'@');
    for (int i = 0; i < at; ++i)
        if (IsAsciiLetter(number.GetAt(i)))
            return false;
    return true;
}

Utils::CStringW CDialingRulesMgr::ApplyDialingRulesToNumber(const Utils::CStringW& number)
{
    Utils::CLogger* log = Utils::Log();
    if (number.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_DIAL, L"ApplyDialingRulesToNumber: input string is null\n");
        return number;
    }
    log->LogDebug(Utils::LOG_CAT_DIAL, L"ApplyDialingRulesToNumber entered '%s'\n", number.GetString());
    // Held until the return, so the emergency number and the simple rules cannot change during the
    // evaluation.
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (!CanApplyRules(number)) {
        log->LogDebug(Utils::LOG_CAT_DIAL,
                      L"ApplyDialingRulesToNumber: cannot apply dialing rules to number. return string as is\n");
        return number;
    }
    Utils::CStringW cleaned;
    const int stop = CleanNumber(number, cleaned);
    // The rules need at least one dialable character; without one, as in "()", the input is
    // returned.
    if (cleaned.IsEmpty()) {
        log->LogDebug(Utils::LOG_CAT_DIAL,
                      L"ApplyDialingRulesToNumber: after cleanNumber. string is empty. return string as is\n");
        return number;
    }
    Utils::CStringW result = m_patternRules ? m_patternRules->MakeDialable(cleaned) : Utils::CStringW();
    if (result.IsEmpty())
        result = m_simpleRules->MakeDialable(cleaned);
    // When neither rule set has an answer, the cleaned digits are dialed.
    if (result.IsEmpty())
        result = cleaned;
    // The rules saw only the part before the stop, so the pause marks or the host part go back on
    // unchanged.
    result += number.Mid(stop);
    log->LogDebug(Utils::LOG_CAT_DIAL, L"ApplyDialingRulesToNumber return '%s'\n", result.GetString());
    return result;
}

Utils::CStringW CDialingRulesMgr::NormalizeNumber(const Utils::CStringW& number, bool incomingCall)
{
    Utils::CLogger* log = Utils::Log();
    if (number.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_DIAL, L"NormalizeNumber: input string is null\n");
        return number;
    }
    log->LogDebug(Utils::LOG_CAT_DIAL, L"NormalizeNumber entered '%s' bIncomingCall=%d\n", number.GetString(),
                  incomingCall ? 1 : 0);
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (!CanApplyRules(number)) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"NormalizeNumber: cannot normalize number. return string as is\n");
        return number;
    }
    Utils::CStringW cleaned;
    const int stop = CleanNumber(number, cleaned);
    Utils::CStringW result =
        m_patternRules ? m_patternRules->NormalizeNumber(cleaned, incomingCall) : Utils::CStringW();
    // The pattern rules take precedence here too; an empty result passes the same cleaned number
    // to the simple rules.
    if (result.IsEmpty())
        result = m_simpleRules->NormalizeNumber(cleaned, incomingCall);
    result += number.Mid(stop);
    log->LogDebug(Utils::LOG_CAT_DIAL, L"NormalizeNumber return '%s'\n", result.GetString());
    return result;
}

void CDialingRulesMgr::SetStringParameter(int32_t id, const Utils::CStringW& value)
{
    // Exclusive, because evaluations on other threads may be reading the simple rules. The pattern
    // rules are not affected by parameters.
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_simpleRules->SetStringParameter(id, value);
}

void CDialingRulesMgr::SetIntegerParameter(int32_t id, int32_t value)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_simpleRules->SetIntegerParameter(id, value);
}

void CDialingRulesMgr::ProcessSetSettingsRequest(const Msg::CSetSettingsRequest& request)
{
    // One lock for the whole request: an evaluation sees either none or all of its changes, not a
    // new country code with an old area code.
    std::unique_lock<std::shared_mutex> lock(m_lock);
    for (unsigned i = 0; i < request.data.GetCount(); ++i) {
        const CParameter& parameter = *request.data.GetAt(static_cast<int>(i));
        const int32_t id = m_config.GetParameterIdByName(parameter.name);
        const Utils::CStringW value = ValueText(parameter.value);
        switch (id) {
        case P::DialPlanCountryCode:
        case P::DialPlanInternationalAccessCode:
        case P::DialPlanLongDistanceAccessCode:
        case P::DialPlanOutsideLineAccessCode:
        case P::DialPlanAreaCode:
        case P::DialPlanNationalPhoneNumbLengthList:
        case P::DialPlanLocalCallPrefix:
        case P::DialPlanExtensionLengthList:
        case P::DialPlanPBXPrefix:
            m_simpleRules->SetStringParameter(id, value);
            break;
        case P::DialPlanInternalExtensNumbLength:
            // The value passes through text, so the length may arrive as an integer or as a
            // string.
            m_simpleRules->SetIntegerParameter(id, value.ToInt());
            break;
        case P::EmergencyNumber:
            // Replaces the copy that CanApplyRules compares with; the constructor read the first
            // one from the configuration.
            m_emergencyNumber = value;
            break;
        default:
            break;
        }
    }
}

void CDialingRulesMgr::OnMessageReceived(const Msg::CBaseMessage& message)
{
    // The cast gives null for other message types, which are ignored.
    if (const auto* request = dynamic_cast<const Msg::CSetSettingsRequest*>(&message))
        ProcessSetSettingsRequest(*request);
}

} // namespace Control
