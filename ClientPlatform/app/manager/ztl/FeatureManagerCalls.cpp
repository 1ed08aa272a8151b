// Control::CFeatureManager: the features that reach the call server as a
// call of their own (pick-up, intercom, unpark, priority and whisper calls,
// calling-party blocking, park retrieval) and the features tracked per call
// session, through the session side (IFeatureSessions).
#include "manager/ztl/FeatureManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Control {
namespace {

constexpr int kCallsLog = Utils::LOG_CAT_ZTL;

bool HasCallForm(const Utils::CStringW& name)
{
    static const wchar_t* const kNames[] = {L"priority-call",       L"whisper-page",          L"call-unpark",
                                            L"call-pickup",         L"call-pickup-extended",  L"call-pickup-directed",
                                            L"calling-party-block", L"calling-party-unblock", L"auto-intercom",
                                            L"dial-intercom"};
    for (const wchar_t* entry : kNames)
        if (name == entry)
            return true;
    return false;
}

// Pick-up and intercom calls go out without a destination of their own.
bool NeedsNoDestination(const Utils::CStringW& name)
{
    return name == L"call-pickup" || name == L"auto-intercom" || name == L"dial-intercom";
}

} // namespace

bool CFeatureManager::InvokeCallFeature(CBaseFeature& entry, const CBaseFeature& requested, int32_t& result)
{
    const Utils::CStringW& name = requested.fnu;
    if (!HasCallForm(name))
        return false;
    const Utils::CStringW destination = name == L"call-pickup-extended"
                                            ? requested.GetAttributeValue(L"qelto-zq-pickup-number")
                                            : requested.GetDestination();
    if (destination.IsEmpty() && !NeedsNoDestination(name)) {
        entry.state = L"off";
        result = CBaseFeature::RESULT_FAILED;
        return true;
    }
    if (!m_pFeatureSessions) {
        Utils::Log()->LogError(kCallsLog, L"InvokeFeature: no session manager to call for fnu %ls.\n",
                               name.GetString());
        result = CBaseFeature::RESULT_FAILED;
        return true;
    }
    entry.m_sUser = m_sUserName;
    entry.PrepareInvocationURI();
    if (name == L"call-unpark")
        m_pFeatureSessions->EndSessionWithProperty(L"call-park");
    int32_t line = -1;
    result = m_pFeatureSessions->StartFeatureCall(destination, entry.m_sInvocationURI, name, L"on",
                                                  name == L"call-pickup", line);
    if (result != 0 || line < 0)
        return true;
    entry.m_nSessionId = line;
    m_PendingInvocations.Register(line, requested.address, requested.location.Get());
    FeatureInvocationSuccessful(name, L"on", requested.address, requested.location.Get());
    result = CBaseFeature::RESULT_IN_PROGRESS;
    return true;
}

int32_t CFeatureManager::InvokeParkRetrieval(const CBaseFeature& requested)
{
    if (!m_pFeatureSessions) {
        Utils::Log()->LogError(kCallsLog, L"InvokeFeature: no session manager to retrieve the parked call.\n");
        return CBaseFeature::RESULT_FAILED;
    }
    CBaseFeature unpark;
    unpark.SetFnu(L"call-unpark");
    unpark.attributeList = requested.attributeList;
    unpark.m_sUser = m_sUserName;
    unpark.PrepareInvocationURI();
    m_pFeatureSessions->EndSessionWithProperty(L"call-park");
    int32_t line = -1;
    const int32_t result =
        m_pFeatureSessions->StartFeatureCall(requested.GetAttributeValue(L"qelto-zq-extension"),
                                             unpark.m_sInvocationURI, L"call-unpark", L"on", false, line);
    if (result != 0 || line < 0)
        return result;
    m_PendingInvocations.Register(line, requested.address, requested.location.Get());
    FeatureInvocationSuccessful(L"call-park", L"on", requested.address, requested.location.Get());
    return CBaseFeature::RESULT_IN_PROGRESS;
}

int32_t CFeatureManager::InvokePerSession(CBaseFeature& entry)
{
    int32_t line = -1;
    Utils::CStringW dialogId;
    if (!m_pFeatureSessions || !m_pFeatureSessions->FindFeatureSession(line, dialogId)) {
        Utils::Log()->LogWarning(kCallsLog, L"InvokeFeature: no call session for fnu %ls.\n", entry.fnu.GetString());
        return CBaseFeature::RESULT_FAILED;
    }
    if (entry.fnu == L"no-hold-conf")
        entry.SetAttribute(L"dialog-id", dialogId);
    return entry.Invoke(line);
}

} // namespace Control
