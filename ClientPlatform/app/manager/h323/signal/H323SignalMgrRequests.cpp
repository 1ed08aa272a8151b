// CH323SignalMgr: the settings requests the station takes (login mode,
// telecommute number, server address, the dial plan of the dialing rules,
// the user's session bit rate) and the custom events the application
// throws through it.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/h245/UserVideo.h"
#include "manager/h323/signal/H323SignalMgr.h"
#include "manager/message/CoreMsgManager.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"

namespace H323Control {
namespace {

constexpr int kSigMgrRequestsLog = Utils::LOG_CAT_SIGNAL;
// The feature that carries the user's video bit rate to the call server.
constexpr uint32_t kSigMgrBitRateFeature = 1;

Utils::CStringW SigMgrSettingText(const CValue& value)
{
    if (value.stringValue.IsSet())
        return value.stringValue.Get();
    if (value.intValue.IsSet())
        return Utils::CStringW(value.intValue.Get());
    return Utils::CStringW();
}

} // namespace

void CH323SignalMgr::OnSetSettingsRequest(const Msg::CSetSettingsRequest& request)
{
    for (unsigned i = 0; i < request.data.GetCount(); ++i) {
        const CParameter& parameter = *request.data.GetAt(int(i));
        const Utils::CStringW text = SigMgrSettingText(parameter.value);
        switch (m_config.GetParameterIdByName(parameter.name)) {
        case Config::Param::LoginMode: {
            const int mode = parameter.value.intValue.IsSet() ? parameter.value.intValue.Get() : text.ToInt();
            Utils::Log()->LogInfo(kSigMgrRequestsLog,
                                  L"OnSetSettingsRequest(): CurrentLoginMode=%d, NextLoginMode=%d. loggedIn: %d\n",
                                  m_h323Config.loginMode, mode, int(m_bLoggedIn));
            m_h323Config.loginMode = mode;
            m_bLoginModeSet = true;
            break;
        }
        case Config::Param::TelecommuteNumber:
            m_h323Config.rawTelecommuteNumber = text;
            m_h323Config.telecommuterNumber =
                ApplyTelecommuterDialingRules(text, L"OnSetSettingsRequest::Telecommuter# (after dialing rule): %ls\n");
            Utils::Log()->LogInfo(kSigMgrRequestsLog, L"OnSetSettingsRequest: telecommute number is '%ls'\n",
                                  text.GetString());
            break;
        case Config::Param::SipControllerList:
            m_config.SetParameter(Config::Param::SipControllerList, text, false, true);
            Utils::Log()->LogInfo(kSigMgrRequestsLog, L"OnSetSettingsRequest: server address: '%ls'\n",
                                  text.GetString());
            break;
        case Config::Param::DialPlanCountryCode:
        case Config::Param::DialPlanInternationalAccessCode:
        case Config::Param::DialPlanLongDistanceAccessCode:
        case Config::Param::DialPlanOutsideLineAccessCode:
        case Config::Param::DialPlanAreaCode:
        case Config::Param::DialPlanNationalPhoneNumbLengthList:
        case Config::Param::DialPlanLocalCallPrefix:
        case Config::Param::DialPlanExtensionLengthList:
        case Config::Param::DialPlanPBXPrefix:
            if (m_dialingRules)
                m_dialingRules->SetStringParameter(m_config.GetParameterIdByName(parameter.name), text);
            break;
        case Config::Param::DialPlanInternalExtensNumbLength:
            if (m_dialingRules)
                m_dialingRules->SetIntegerParameter(Config::Param::DialPlanInternalExtensNumbLength, text.ToInt());
            break;
        case Config::Param::UserSessionMaxBitRate:
            SetUserSessionMaxBitRate(text);
            break;
        default:
            break;
        }
    }
}

Utils::CStringW CH323SignalMgr::ApplyDialingRules(const Utils::CStringW& number)
{
    return m_dialingRules ? m_dialingRules->ApplyDialingRulesToNumber(number) : number;
}

Utils::CStringW CH323SignalMgr::ApplyTelecommuterDialingRules(const Utils::CStringW& number, const wchar_t* logFormat)
{
    if (!m_dialingRules)
        return number;
    const Utils::CStringW converted = m_dialingRules->ApplyDialingRulesToNumber(number);
    Utils::Log()->LogInfo(kSigMgrRequestsLog, logFormat, converted.GetString());
    return converted;
}

void CH323SignalMgr::SetUserSessionMaxBitRate(const Utils::CStringW& text)
{
    const H323::FeatureNegotiatorController* negotiator =
        m_pH323Controller ? m_pH323Controller->FeatureNegotiator() : nullptr;
    if (!m_bLoggedIn || !negotiator || !negotiator->IsFeatureNegotiated(kSigMgrBitRateFeature))
        return;
    m_config.SetParameter(Config::Param::UserSessionMaxBitRate, text, false, true);
    // In units of 100 bit/s, both directions.
    const int rate = m_parts.GetMaxNonAudioBitRate() * 10;
    UserVideo().ModifyUserVideoBitRate(rate, rate);
}

void CH323SignalMgr::OnThrowCustomEventRequest(const Msg::CThrowCustomEventRequest& request)
{
    Msg::CThrowCustomEventResponse response;
    Answer(request, response, 0);
    GetMessageManager()->SendMessage(&response, 0);
    Msg::CCustomEvent event;
    event.eventName = request.eventName;
    for (unsigned i = 0; i < request.eventData.GetCount(); ++i)
        event.eventData.Add(*request.eventData.GetAt(int(i)));
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace H323Control
