// CLineManager: the line sets, named and registration, their lookup and
// their settings, and the language tag of the configuration.
#include "sipua/linemgr/LineManager.h"

#include "sipua/events/TokenScope.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"
#include "sipua/transport/SIPServer.h"
#include "sipua/transport/UASettings.h"

#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace ZHSIP {

namespace {

using Utils::Log;

// The configuration's default for the reliable-provisional flag.
constexpr int32_t kDefaultRfc3262Support = 1;
// The numbers of the registration line sets' names are below this.
constexpr uint64_t kRegNameModulus = 13313;

// The name looked for, as the lookups compare it with a line set's name:
// exactly, or as SIP addresses. The name is taken apart only when a line
// set's name is not the same text, and a thread takes apart the same name
// once for all its lookups in a row (a call looks up its line set several
// times).
class CWantedLineSetName {
public:
    explicit CWantedLineSetName(const char* name) : m_name(name) {}

    bool Matches(CLineSet& lineSet)
    {
        if (lineSet.mLineSetName.IsEqual(m_name))
            return true;
        const SForm& wanted = Form();
        const std::string* form = wanted.isSipUri ? lineSet.ComparableName() : nullptr;
        return form && *form == wanted.form;
    }

private:
    struct SForm {
        bool made = false;
        std::string name;
        std::string form;
        bool isSipUri = false;
    };

    const SForm& Form() const
    {
        thread_local SForm last;
        if (!last.made || last.name != m_name) {
            last.made = true;
            last.name = m_name;
            last.isSipUri = ComparableSipUri(m_name, last.form);
        }
        return last;
    }

    const char* m_name;
};

// The media-encryption option that lets a call fall back to plain RTP.
constexpr char kPlainRtpOption[] = "9";

// True when media encryption is on and its options allow plain RTP too.
bool PlainRtpRetryAllowed(IUASettings& settings)
{
    if (ReadIntSetting(settings, Config::Param::EnableSRTP, 0) == 0)
        return false;
    const std::string options = ReadTextSetting(settings, Config::Param::MediaEncryptionParameters, "");
    size_t start = 0;
    while (start <= options.size()) {
        size_t end = options.find(',', start);
        if (end == std::string::npos)
            end = options.size();
        std::string option = options.substr(start, end - start);
        option.erase(0, option.find_first_not_of(' '));
        option.erase(option.find_last_not_of(' ') + 1);
        if (option == kPlainRtpOption)
            return true;
        start = end + 1;
    }
    return false;
}

struct SLanguageTag {
    char first;
    const char* tag;
};

// The language tags by the first letter of LanguageInUse; "C" is decided by
// its next letters.
constexpr SLanguageTag kLanguageTags[] = {
    {'A', "ar"}, {'B', "pt-BR"}, {'D', "nl"}, {'E', "en"}, {'G', "de"}, {'H', "he"},
    {'I', "it"}, {'J', "ja"},    {'K', "ko"}, {'L', "es"}, {'P', "fr"}, {'R', "ru"},
};

} // namespace

CLineSet* CLineManager::CreateLineSet(int32_t index)
{
    CLineSet* lineSet = m_lineSetFactory ? m_lineSetFactory(index) : new CLineSet(index);
    lineSet->mSignalBus = m_signalBus;
    lineSet->mPlainRtpRetryAllowed = [this] { return PlainRtpRetryAllowed(*m_settings); };
    lineSet->mG729Enabled = [this] { return ReadIntSetting(*m_settings, Config::Param::EnableG729, 0); };
    // The line set's timers hang up and answer through the line set itself;
    // the pointer does not own it (the manager deletes its line sets).
    lineSet->mCallControl = std::shared_ptr<ILineCallControl>(std::shared_ptr<ILineCallControl>(), lineSet);
    m_prackSupport =
        static_cast<uint8_t>(ReadIntSetting(*m_settings, Config::Param::RFC3262Support, kDefaultRfc3262Support));
    return lineSet;
}

CLineSet* CLineManager::FindLineSet(const char* lineSetName, int32_t index)
{
    if (IsBlank(lineSetName))
        return nullptr;
    CWantedLineSetName wanted(lineSetName);
    CLineSet* found = nullptr;
    for (auto* lineSet = static_cast<CLineSet*>(m_lineSets.GetFirst()); lineSet != nullptr;
         lineSet = static_cast<CLineSet*>(m_lineSets.GetNext())) {
        if ((index == kAnyLineSetIndex || lineSet->mIndex == index) && wanted.Matches(*lineSet)) {
            found = lineSet;
            break;
        }
    }
    m_lineSets.EndIteration();
    return found;
}

uint32_t CLineManager::WithLineSet(const char* lineSetName, int32_t index,
                                   const std::function<uint32_t(CLineSet&)>& operation)
{
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    CLineSet* lineSet = FindLineSet(lineSetName, index);
    if (lineSet == nullptr)
        return LineManagerFailure(kInvalidLineSetParameters);
    return operation(*lineSet);
}

bool CLineManager::IsLineSetValid(CLineSet* lineSet)
{
    return lineSet != nullptr && m_lineSets.IndexOf(lineSet) >= 0;
}

int32_t CLineManager::LineStateForSend(CLineSet* lineSet, int32_t lineId)
{
    std::shared_lock<std::shared_mutex> alive(m_lineSetLife);
    return IsLineSetValid(lineSet) ? lineSet->LineState(lineId) : kLineSetGone;
}

SessionCtxt* CLineManager::FindLineInAnyLineSet(int32_t lineId)
{
    SessionCtxt* line = nullptr;
    for (auto* lineSet = static_cast<CLineSet*>(m_lineSets.GetFirst()); lineSet != nullptr && line == nullptr;
         lineSet = static_cast<CLineSet*>(m_lineSets.GetNext()))
        line = lineSet->FindLine(lineId);
    m_lineSets.EndIteration();
    return line;
}

uint32_t CLineManager::InitializeLineSet(const char* localAddress, const char* lineSetName, int32_t transport,
                                         const char* userAgent, int32_t eventType, int32_t fastResponseTimeout,
                                         int32_t waitForInviteResponseTime, int32_t index, int32_t localPort)
{
    if (IsBlank(localAddress) || IsBlank(lineSetName) || index < 0)
        return LineManagerFailure(kInvalidLineSetParameters);
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    if (FindLineSet(lineSetName, index) != nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::InitializeLineSet: Line set %s already exists.\n",
                        lineSetName);
        return LineManagerFailure(kDuplicateLineSetName);
    }
    CStr registrationUserAgent;
    if (userAgent == nullptr && static_cast<size_t>(index) < m_regLineSets.size() && m_regLineSets[index] != nullptr) {
        registrationUserAgent.Assign(m_regLineSets[index]->mUserAgent.GetText());
        userAgent = registrationUserAgent.GetText();
    }
    CLineSet* lineSet = CreateLineSet(index);
    const uint32_t result = lineSet->Initialize(localAddress, lineSetName, transport, userAgent, eventType, m_sipServer,
                                                localPort, fastResponseTimeout, waitForInviteResponseTime);
    if (IsFailure(result)) {
        delete lineSet;
        return result;
    }
    m_lineSets.Insert(lineSet, 0);
    lineSet->SetPrackEnabled(m_prackSupport);
    return result;
}

uint32_t CLineManager::InitializeRegLineSet(const char* localAddress, int32_t eventType, int32_t fastResponseTimeout,
                                            int32_t waitForInviteResponseTime, int32_t index, int32_t localPort)
{
    if (IsBlank(localAddress) || index < 0)
        return LineManagerFailure(kInvalidLineSetParameters);
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    if (static_cast<size_t>(index) >= m_regLineSets.size())
        m_regLineSets.resize(static_cast<size_t>(index) + 1, nullptr);
    if (m_regLineSets[index] != nullptr)
        return kSuccessCode;

    const std::string name = NewRegLineSetName();
    const std::string userAgent = m_settings->GetUserAgent();

    CLineSet* lineSet = CreateLineSet(index);
    const uint32_t result = lineSet->Initialize(localAddress, name.c_str(), 0, userAgent.c_str(), eventType,
                                                m_sipServer, localPort, fastResponseTimeout, waitForInviteResponseTime);
    if (IsFailure(result)) {
        delete lineSet;
        return result;
    }
    lineSet->SetPrackEnabled(m_prackSupport);
    m_regLineSets[index] = lineSet;
    m_lineSets.Insert(lineSet, 0);
    return result;
}

std::string CLineManager::NewRegLineSetName()
{
    // Two starts within one millisecond give the same number: the next free
    // one is taken, so that every registration line set has its own name.
    const uint64_t spread = reinterpret_cast<uintptr_t>(this) % 31 + 11;
    uint64_t number = static_cast<uint64_t>(Utils::GetTickCountMs()) * spread % kRegNameModulus;
    std::string name = "Reg_" + std::to_string(number);
    for (uint64_t tried = 1; FindLineSet(name.c_str(), kAnyLineSetIndex) != nullptr && tried < kRegNameModulus;
         ++tried) {
        number = (number + 1) % kRegNameModulus;
        name = "Reg_" + std::to_string(number);
    }
    return name;
}

void CLineManager::ForgetLineSet(CLineSet* lineSet)
{
    if (m_defaultLineSet == lineSet)
        m_defaultLineSet = nullptr;
    for (CLineSet*& cell : m_regLineSets) {
        if (cell == lineSet)
            cell = nullptr;
    }
}

uint32_t CLineManager::DestroyLineSet(const char* lineSetName, int32_t index)
{
    return WithLineSet(lineSetName, index, [this](CLineSet& lineSet) {
        m_lineSets.Remove(&lineSet);
        ForgetLineSet(&lineSet);
        AwaitLineSetReaders();
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DestroyLineSet - calling cleanup\n");
        lineSet.Cleanup();
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::DestroyLineSet - cleanup complete, deleting lineset\n");
        delete &lineSet;
        return kSuccessCode;
    });
}

void CLineManager::AwaitLineSetReaders()
{
    // Taken and given back at once, holding no other lock: a reader that
    // found the line set before it left the list has finished with it.
    std::unique_lock<std::shared_mutex> barrier(m_lineSetLife);
}

uint32_t CLineManager::DestroyRegLineSet(int32_t index)
{
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    if (index < 0 || static_cast<size_t>(index) >= m_regLineSets.size())
        return kGeneralFailureCode;
    CLineSet* lineSet = m_regLineSets[index];
    if (lineSet == nullptr)
        return kSuccessCode;
    m_lineSets.Remove(lineSet);
    ForgetLineSet(lineSet);
    AwaitLineSetReaders();
    lineSet->Cleanup();
    delete lineSet;
    return kSuccessCode;
}

void CLineManager::DestroyAllLineSets()
{
    std::vector<CLineSet*> removed;
    while (auto* lineSet = static_cast<CLineSet*>(m_lineSets.RemoveAt(0)))
        removed.push_back(lineSet);
    m_regLineSets.clear();
    m_defaultLineSet = nullptr;
    AwaitLineSetReaders();
    for (CLineSet* lineSet : removed)
        delete lineSet;
}

uint32_t CLineManager::DestroyLine(const char* lineSetName, int32_t lineId, int32_t index)
{
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    CLineSet* lineSet = FindLineSet(lineSetName, index);
    if (lineSet == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::DestroyLine: No Line Set found for lineID <%s>\n",
                        lineSetName != nullptr ? lineSetName : "");
        return LineManagerFailure(kInvalidLineSetParameters);
    }
    return lineSet->DestroyLine(lineId);
}

uint32_t CLineManager::AddAlternateLineSetName(const char* lineSetName, const char* alternateName, int32_t index)
{
    return WithLineSet(lineSetName, index, [alternateName](CLineSet& lineSet) {
        lineSet.AddAlternateLineSetName(alternateName);
        return kSuccessCode;
    });
}

uint32_t CLineManager::SetDefaultLineSet(const char* lineSetName, int32_t index)
{
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    if (IsBlank(lineSetName))
        m_defaultLineSet = nullptr;
    CLineSet* lineSet = FindLineSet(lineSetName, index);
    if (lineSet == nullptr)
        return LineManagerFailure(kInvalidLineSetParameters);
    m_defaultLineSet = lineSet;
    return kSuccessCode;
}

uint32_t CLineManager::SetDefaultProxy(const char* lineSetName, const char* proxyDomain, const char* proxyAddress,
                                       int32_t index)
{
    return WithLineSet(lineSetName, index, [proxyDomain, proxyAddress](CLineSet& lineSet) {
        lineSet.SetDefaultProxy(proxyDomain, proxyAddress);
        return kSuccessCode;
    });
}

uint32_t CLineManager::SetLoginInfo(const char* lineSetName, const char* user, const char* password, int32_t index,
                                    const char* ha1)
{
    return WithLineSet(lineSetName, index, [user, password, ha1](CLineSet& lineSet) {
        lineSet.SetLoginInfo(user, password, ha1);
        return kSuccessCode;
    });
}

uint32_t CLineManager::SetFastResponseTimeout(int32_t value, const char* lineSetName, int32_t index)
{
    return WithLineSet(lineSetName, index, [value](CLineSet& lineSet) {
        lineSet.SetFastResponseTimeout(value);
        return kSuccessCode;
    });
}

uint32_t CLineManager::SetQeltoEnvironment(uint8_t flag, const char* lineSetName, int32_t index)
{
    return WithLineSet(lineSetName, index, [flag](CLineSet& lineSet) {
        lineSet.SetQeltoEnvironment(flag);
        return kSuccessCode;
    });
}

uint32_t CLineManager::UpdateLinkRecovered(const char* lineSetName, int32_t index, uint8_t linkDown)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::UpdateLinkRecovered().\n");
    return WithLineSet(lineSetName, index, [linkDown](CLineSet& lineSet) {
        lineSet.UpdateLinkState(linkDown);
        return kSuccessCode;
    });
}

uint32_t CLineManager::SetDNSServer(const char* address)
{
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    if (m_transport)
        m_transport->SetDNSServer(address);
    return kSuccessCode;
}

const char* CLineManager::GetLanguageTag()
{
    const std::string language = ReadTextSetting(*m_settings, Config::Param::LanguageInUse, std::string());
    if (language.empty())
        return nullptr;
    if (language[0] == 'C') {
        if (language.size() > 1 && language[1] == 'h')
            return "zh-Hans";
        if (language.size() > 2 && language[2] == 's')
            return "es-ES";
        return "fr-CA";
    }
    for (const SLanguageTag& entry : kLanguageTags) {
        if (entry.first == language[0])
            return entry.tag;
    }
    return nullptr;
}

} // namespace ZHSIP
