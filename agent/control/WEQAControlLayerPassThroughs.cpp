// Operations that reach straight into the controllers, the settings or the
// core: the call details, the consult-failure clean-up, the initial number,
// the telecommuter sign-in, the device-services local values, the dial
// plan pushed to the core.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpSettings.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/MasterTableEntry.h"
#include "message/SettingsMessages.h"

#include <exception>

namespace {

constexpr int kPassThroughCritical = 2;
constexpr int kPassThroughError = 3;

constexpr int kPassThroughH323 = 1;
constexpr int kPassThroughSessionHeld = 3;
constexpr int kPassThroughWaitingForConsult = 13;
constexpr int kPassThroughActiveAfterConsult = 4;

// The dial-plan parameters, in the order the request carries them.
constexpr int32_t kDialPlanParameters[] = {322, 305, 306, 307, 308, 321, 310, 323};

} // namespace

SessionDetails WEQAControlLayer::getSessionDetails(int callId)
{
    return m_pExtensionController ? m_pExtensionController->getSessionDetails(callId) : SessionDetails();
}

void WEQAControlLayer::addWorkCodeToSession(int callId, const QString& code)
{
    if (m_pExtensionController)
        m_pExtensionController->AddWorkCodeToSession(callId, code);
}

ConferenceSessionDetails* WEQAControlLayer::getConferenceSessionDetails(int conferenceId)
{
    return m_pExtensionController ? m_pExtensionController->sessions().getConferenceSessionDetails(conferenceId)
                                  : nullptr;
}

void WEQAControlLayer::updateSessionStateAfterConsultFailed()
{
    if (!m_pExtensionController)
        return;
    ISessionsManager& sessions = m_pExtensionController->sessions();
    const bool h323 = WEQConfigurationModule::GetSignaling() == kPassThroughH323;
    for (const SessionDetails& details : sessions.getSessionDetailsList()) {
        ISessionStateMachine* session = sessions.getSessionStateMachine(details.callId);
        if (!session)
            continue;
        if (session->getState() == kPassThroughSessionHeld) {
            session->setSessionToHoldAfterConsultFailed();
        } else if (h323 && details.callState == kPassThroughWaitingForConsult) {
            trc::CTrace<trc::CWEQLogger>(nullptr, "CSessionsManager::updateSessionStateAfterConsultFailed")
                << "Update session to active call state after consult";
            session->updateSessionAfterConsult(kPassThroughActiveAfterConsult);
        }
    }
}

void WEQAControlLayer::ResetAgentLoginRequest()
{
    if (m_pAgentController)
        m_pAgentController->ResetAgentLoginRequest();
}

bool WEQAControlLayer::IsTCAgentLoginInProgress()
{
    return m_pAgentController && m_pAgentController->IsTCAgentLoginInProgress();
}

void WEQAControlLayer::RestoreKORPLocalSettings(const WEQConfigurationModule::LocalSettingsMap& values)
{
    WEQConfigurationModule::RestoreKORPLocalSettings(values);
}

void WEQAControlLayer::SaveKORPLocalSettings(WEQConfigurationModule::LocalSettingsMap& values)
{
    WEQConfigurationModule::SetKorpLocalSettingsMap(&values);
}

void WEQAControlLayer::OnKORPConfigReceived(const QByteArray& data)
{
    CClientPlatformAdaptor::readConfigurationData(
        data, [this](CConfigData& record, bool parsed) { onKORPConfigDataRead(record, parsed); });
}

void WEQAControlLayer::OnPRVAugmentConfigReceived(const QByteArray& data)
{
    CClientPlatformAdaptor::readConfigurationData(
        data, [this](CConfigData& record, bool parsed) { onPRVAugmentConfigDataRead(record, parsed); });
}

void WEQAControlLayer::clearInitialNumber()
{
    if (m_pExtensionController)
        m_pExtensionController->SetInitialNumber(QString());
}

void WEQAControlLayer::updateDialingRules()
{
    WEQ_TRACE() << "Enter";
    try {
        Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
        Msg::CSetSettingsRequest request;
        for (int32_t id : kDialPlanParameters) {
            CParameter parameter;
            parameter.name = config->GetParameterName(id);
            int32_t type = Config::PARAMETER_TYPE_INTEGER;
            int32_t integer = -1;
            Utils::CStringW text;
            config->GetParameter(parameter.name, type, text, integer, false);
            if (type == Config::PARAMETER_TYPE_INTEGER)
                parameter.value.intValue.Set(integer);
            else
                parameter.value.stringValue.Set(text);
            request.data.Add(parameter);
        }
        if (m_pClientPlatformAdaptor)
            m_pClientPlatformAdaptor->SendRequest(&request, true);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kPassThroughError) << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(kPassThroughCritical) << "Unexpected exception";
        throw;
    }
}
