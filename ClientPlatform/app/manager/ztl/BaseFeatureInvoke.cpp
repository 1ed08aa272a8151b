// Control::CBaseFeature: the three invocation forms, cancelling, the
// invocation time-out and the signaling events of the invocation's session.
#include "manager/ztl/BaseFeature.h"

#include "core/base/DateTime.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "core/xml/Markup.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/signal/ISignalInterface.h"
#include "manager/ztl/IBaseFeatureObserver.h"
#include "message/SignalEventTypes.h"
#include "message/SignalLineEvents.h"
#include "message/SignalSessionEvent.h"

namespace Control {
namespace {

constexpr int kInvokeLog = Utils::LOG_CAT_ZTL;
// The contact-centre information schema; the call server defines the host,
// only the path is fixed.
constexpr const wchar_t* kCCInfoNamespace = L"http://www.qelto.com/schemas/ccinfo.xsd";
constexpr const wchar_t* kCCInfoContentType = L"application/qelto-zq-cc-info+xml";

int64_t Now()
{
    return Utils::CDateTime::CurrentTime().GetTime();
}

} // namespace

bool IsStatsPubType(const Utils::CStringW& type)
{
    return type == L"kiv-display" || type == L"q-calls";
}

void CBaseFeature::ResetInvocation()
{
    m_tInvocationTime = 0;
    m_bInvoked = false;
    m_nSessionId = -1;
}

int32_t CBaseFeature::InvokeUri(int32_t hint)
{
    if (!m_pSignalingInterface)
        return RESULT_FAILED;
    m_nSessionId = m_pSignalingInterface->InvokeZTLFeature(m_sInvocationURI, hint);
    return m_nSessionId < 0 ? RESULT_FAILED : RESULT_IN_PROGRESS;
}

int32_t CBaseFeature::Invoke(const Utils::CArray<CFeatureAttribute>& attributes)
{
    Utils::Log()->LogDebug(kInvokeLog, L"Invoke(). FNU: %ls, state= %ls.", fnu.GetString(), state.GetString());
    attributeList = attributes;
    PrepareInvocationURI();
    const int32_t result = InvokeUri(-1);
    if (result == RESULT_IN_PROGRESS)
        m_tInvocationTime = Now();
    return result;
}

int32_t CBaseFeature::Invoke(int32_t sessionHint)
{
    Utils::Log()->LogDebug(kInvokeLog, L"Invoke(). FNU: %ls, state= %ls.", fnu.GetString(), state.GetString());
    PrepareInvocationURI();
    const int32_t result = InvokeUri(sessionHint);
    if (result != RESULT_IN_PROGRESS)
        return result;
    // A no-hold conference has no invocation time-out.
    m_tInvocationTime = fnu == L"no-hold-conf" ? 0 : Now();
    m_bInvoked = true;
    return result;
}

Utils::CStringW CBaseFeature::BuildPublishBody(int32_t version) const
{
    XML::CMarkup xml;
    xml.AddElem(L"CCInfoEvent");
    xml.SetElemAttrib(L"xmlns", kCCInfoNamespace);
    xml.SetElemAttrib(L"version", Utils::CStringW(version).GetString());
    xml.SetElemAttrib(L"state", L"partial");
    xml.IntoElem();
    xml.AddElem(L"clientPublish");
    xml.IntoElem();
    m_Publish.WriteClientPublish(xml);
    xml.OutOfElem();
    xml.OutOfElem();
    return Utils::CStringW(L"<?xml version=\"1.0\"?>\r\n") + xml.GetDoc();
}

int32_t CBaseFeature::Invoke(const Utils::CStringW& agentEntity, int32_t version, const Utils::CStringW& element,
                             const Utils::CStringW& value, int32_t flag)
{
    const Utils::CStringW type = pubType.Get();
    Utils::Log()->LogDebug(kInvokeLog, L"Invoke(). Pub type: %ls, state= %ls.", type.GetString(), state.GetString());
    int32_t result = RESULT_FAILED;
    if (fnu != L"pub")
        return result;
    SipEvents::CRequestedKivmetr& kivmetr = m_Publish.requestedKivmetr;
    SipEvents::CRequestedQStats& qstats = m_Publish.requestedQStats;
    const bool statsElement = IsStatsPubType(type) && !element.IsEmpty();
    if (statsElement) {
        if (element == L"nextFormat") {
            kivmetr.nextFormat = true;
            kivmetr.nextFormatPresent = true;
        } else if (element == L"exitFunction") {
            bool& exit = type == L"kiv-display" ? kivmetr.exitFunction : qstats.exitFunction;
            bool& present = type == L"kiv-display" ? kivmetr.exitFunctionPresent : qstats.exitFunctionPresent;
            exit = true;
            present = true;
        } else if (element == L"objectValue") {
            kivmetr.objectValue = value;
        }
    }
    if (m_Publish.agentEntityPresent)
        m_Publish.agentEntity = agentEntity;
    else if (m_Publish.nativeEntityPresent && m_Publish.nativeEntity.IsEmpty())
        m_Publish.agentEntity = m_sUser;
    m_nSessionId = -1;
    if (!m_pSignalingInterface) {
        Utils::Log()->LogError(kInvokeLog, L"Invoke(): no signaling interface for the PUBLISH.");
    } else {
        result = m_pSignalingInterface->SendPublish(m_sUser, m_sPublishEvent, 0, kCCInfoContentType,
                                                    BuildPublishBody(version), m_nSessionId, flag);
    }
    if (m_nSessionId >= 0) {
        m_tInvocationTime = Now();
        result = RESULT_IN_PROGRESS;
    }
    if (statsElement) {
        kivmetr.nextFormat = false;
        kivmetr.nextFormatPresent = false;
        kivmetr.exitFunction = false;
        kivmetr.exitFunctionPresent = false;
        qstats.exitFunction = false;
        qstats.exitFunctionPresent = false;
        if (element == L"objectValue")
            kivmetr.objectValue = L"none";
    }
    return result;
}

int32_t CBaseFeature::CancelInvoke()
{
    Utils::Log()->LogDebug(kInvokeLog, L"CancelInvoke(). FNU: %ls, state= %ls.", fnu.GetString(), state.GetString());
    if (m_nSessionId < 0 || !m_pSignalingInterface)
        return RESULT_FAILED;
    const int32_t result = m_pSignalingInterface->EndSession(m_nSessionId, false);
    m_nSessionId = -1;
    if (state == L"pending")
        state = L"off";
    return result;
}

bool CBaseFeature::IsInvocationTimedOut()
{
    if (m_tInvocationTime == 0)
        return false;
    const int32_t limit =
        Config::CConfigurationManager::GetInstance()->GetIntValue(Config::Param::ZTLFeatureTimeoutValue, -1);
    if (Now() - m_tInvocationTime < limit)
        return false;
    Utils::Log()->LogDebug(kInvokeLog, L"Invocation for '%ls' timed out.", fnu.GetString());
    m_tInvocationTime = 0;
    return true;
}

void CBaseFeature::OnSignalingEvent(const Msg::CSignalBaseEvent& event)
{
    Utils::Log()->LogDebug(kInvokeLog, L"OnSignalingEvent(). Event type= %d", event.typeId);
    const int32_t where = location.Get();
    switch (event.typeId) {
    case Msg::eMSG_SIGNAL_REMOTE_MEDIA_OFFER_EVENT:
    case Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT: {
        if (!m_bStateFollowsAction)
            state = L"off";
        else if (fnu != L"team")
            state = FindAttribute(L"qelto-zq-action") ? GetActionValue() : Utils::CStringW(L"off");
        m_tInvocationTime = 0;
        if (const auto* session = dynamic_cast<const Msg::CSignalSessionEvent*>(&event))
            m_URLData = session->contacts;
        if (m_pObserver)
            m_pObserver->FeatureInvocationSuccessful(fnu, state, address, where);
        if (event.typeId == Msg::eMSG_SIGNAL_REMOTE_CONNECT_EVENT && !createsSession) {
            m_URLData.DeleteAll();
            if (m_pSignalingInterface)
                m_pSignalingInterface->EndSession(m_nSessionId, false);
            m_nSessionId = -1;
        }
        break;
    }
    case Msg::eMSG_SIGNAL_REMOTE_ALERT_EVENT:
        if (fnu != L"team") {
            state = L"pending";
            if (m_pObserver)
                m_pObserver->FeatureInvocationInProgress(fnu, state, address);
        }
        break;
    case Msg::eMSG_SIGNAL_REMOTE_DISCONNECT_EVENT:
    case Msg::eMSG_SIGNAL_LOCAL_DISCONNECT_EVENT:
        Utils::Log()->LogDebug(kInvokeLog, L"Disconnect event: Resetting the session ID.");
        ResetInvocation();
        break;
    case Msg::eMSG_SIGNAL_REMOTE_ERROR_EVENT: {
        const auto* error = dynamic_cast<const Msg::CSignalRemoteErrorEvent*>(&event);
        const int32_t code = error ? error->responseCode : -1;
        Utils::Log()->LogDebug(kInvokeLog, L"Feature Invocation failed. Error response code= %d.", code);
        if (fnu != L"team")
            state = L"off";
        m_bInvoked = false;
        if (m_pObserver) {
            const int32_t featureError =
                SIPReason ? m_pObserver->GetFeatureErrorFromSIPCode(*this, code)
                          : m_pObserver->GetFeatureErrorFromReason(error ? error->reason : Utils::CStringW());
            m_pObserver->FeatureInvocationFailed(fnu, state, address, featureError, where);
        }
        ResetInvocation();
        break;
    }
    case Msg::eMSG_SIGNAL_LINE_RESERVATION_EVENT: {
        const auto* reservation = dynamic_cast<const Msg::CSignalLineReservationEvent*>(&event);
        if (reservation && reservation->responseCode == 200) {
            Utils::Log()->LogDebug(kInvokeLog, L"Feature Invocation is successful.");
            if (m_pObserver)
                m_pObserver->FeatureInvocationSuccessful(fnu, state, address, where);
        } else {
            Utils::Log()->LogDebug(kInvokeLog, L"Feature Invocation failed: line reservation failure.");
            if (m_pObserver)
                m_pObserver->FeatureInvocationFailed(fnu, state, address, RESULT_FAILED, where);
            ResetInvocation();
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Control
