// The SIP adaptor's registration: REGISTER, its refresh and removal, the
// OPTIONS keep-alive, and the registrar's answers.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "message/SignalRegistrationEvents.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/lineset/LineRequests.h"

#include <vector>

using Utils::Log;
using Utils::LOG_CAT_SIGADAP;

namespace {

// A registration contact (or line set name) must be shorter than this.
constexpr int kMaxContactBytes = 512;
// The login mode in which the station is not a shared-control endpoint.
constexpr int32_t kLoginModeNoSharedControl = 2;

// Null for an empty text, so that the line manager takes its default.
const char* OrNull(const Utils::CStringA& text)
{
    return text.IsEmpty() ? nullptr : text.GetString();
}

} // namespace

// The narrow texts of one REGISTER or OPTIONS request.
struct CZHSIPAdaptor::SRegistrationTexts {
    Utils::CStringA contact;
    Utils::CStringA q;
    Utils::CStringA userName;
    Utils::CStringA userId;
    Utils::CStringA serverAddress;
    Utils::CArray<Utils::CStringA> contactParameters;
    std::vector<const char*> contactParameterPointers;
    ZHSIP::sLMRegAttributes record;
};

void CZHSIPAdaptor::PrepareRegistration(SRegistrationTexts& texts, const Utils::CStringA& contact, int32_t expires,
                                        bool withContactParameters)
{
    const bool noSharedControl = Configuration().GetIntValue(Config::Param::LoginMode, -1) == kLoginModeNoSharedControl;
    texts.contact = contact;
    texts.q = noSharedControl ? "0" : "1";
    texts.userName = Utils::WideToUtf8(m_userRecord.userName);
    texts.userId = Utils::WideToUtf8(m_userRecord.userId);
    texts.serverAddress = Utils::WideToUtf8(m_userRecord.serverAddress.ToString());
    if (withContactParameters) {
        Configuration().GetSipFeatureTags(texts.contactParameters);
        for (unsigned i = 0; i < texts.contactParameters.GetCount(); ++i)
            texts.contactParameterPointers.push_back(texts.contactParameters.GetAt(static_cast<int>(i))->GetString());
    }
    texts.record.contactUri = texts.contact.GetString();
    texts.record.contactPort = m_userRecord.localAddress.GetPort();
    texts.record.q = texts.q.GetString();
    texts.record.expires = expires;
}

Utils::CStringA CZHSIPAdaptor::RegistrationContact()
{
    Utils::CStringA contact = m_userRecord.lineSetNameA;
    contact += ";";
    if (Configuration().GetIntValue(Config::Param::LoginMode, -1) != kLoginModeNoSharedControl)
        contact += "qelto-sc-enabled";
    return contact;
}

int32_t CZHSIPAdaptor::StartRegistration()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "StartRegistration(%d).\n", m_adaptorId);
    if (m_userRecord.peerToPeer) {
        SetRegistrationState(kRegistered);
        return 0;
    }
    return InternalRegister();
}

int32_t CZHSIPAdaptor::InternalRegister()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "InternalRegister(%d).\n", m_adaptorId);
    DumpUserRecord();

    const Utils::CStringA contact = RegistrationContact();
    if (contact.GetLength() >= kMaxContactBytes) {
        Log()->LogError(LOG_CAT_SIGADAP, "InternalRegister line %d oversize.\n", 779);
        return Config::kResultRegistrationFailed;
    }
    SRegistrationTexts texts;
    PrepareRegistration(texts, contact, m_userRecord.registrationDuration, true);
    m_registeredContact = contact;

    const CSipConfigInformation& config = m_userRecord.configuration;
    SetRegistrationState(kRegistering);
    const uint32_t code = LineMgr_RegisterUser(
        texts.userName.GetString(), OrNull(texts.userId), m_userRecord.passwordA.GetString(),
        texts.serverAddress.GetString(), m_userRecord.transportType, &texts.record,
        texts.contactParameterPointers.data(), static_cast<int32_t>(texts.contactParameterPointers.size()),
        config.waitForRegistrationTimer, m_adaptorId, OrNull(m_userRecord.ha1PasswordA));
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "Register: Registering user %s failed. Error: %s.\n",
                        texts.userName.GetString(), LineManagerResult::Text(code));
        SetRegistrationState(kNotRegistered);
        return Config::kResultRegistrationFailed;
    }
    LineMgr_SetNullHoldAddress(config.quadZeroesForHold ? 1 : 0);
    LineMgr_SetQeltoEnvironment(config.qeltoEnvironment ? 1 : 0, m_userRecord.lineSetNameA.GetString(), m_adaptorId);
    Log()->LogInfo(LOG_CAT_SIGADAP, "Registration for user has been started.\n");
    return Config::kResultRegistrationInProgress;
}

int32_t CZHSIPAdaptor::StartUnregistration()
{
    Log()->LogInfo(LOG_CAT_SIGADAP, "StartUnregistration().\n");
    // The binding removed is the one registered, its contact URI parameters
    // and all: a registrar that matches bindings by their URI keeps one that
    // differs in a parameter. Not "*", which would also remove the other
    // devices that share the account.
    const Utils::CStringA contact = m_registeredContact.IsEmpty() ? RegistrationContact() : m_registeredContact;
    if (contact.GetLength() >= kMaxContactBytes) {
        Log()->LogError(LOG_CAT_SIGADAP, "StartUnregistration line %d oversize.\n", 852);
        return Config::kResultUnregistrationFailed;
    }
    SRegistrationTexts texts;
    PrepareRegistration(texts, contact, 0, false);

    SetRegistrationState(kUnregistering);
    const uint32_t code = LineMgr_RegisterUser(
        texts.userName.GetString(), OrNull(texts.userId), m_userRecord.passwordA.GetString(),
        texts.serverAddress.GetString(), m_userRecord.transportType, &texts.record, nullptr, 0,
        m_userRecord.configuration.waitForUnregistrationTimer, m_adaptorId, OrNull(m_userRecord.ha1PasswordA));
    DumpUserRecord();
    if (LineManagerResult::Failed(code)) {
        Log()->LogError(LOG_CAT_SIGADAP, "Unregister: Unregistering user %s failed. Error: %s.\n",
                        texts.userName.GetString(), LineManagerResult::Text(code));
        return Config::kResultUnregistrationFailed;
    }
    Log()->LogInfo(LOG_CAT_SIGADAP, "Unregistration for user has been started.\n");
    return Config::kResultUnregistrationInProgress;
}

int32_t CZHSIPAdaptor::SendOptions(int32_t lineId)
{
    if (m_userRecord.lineSetNameA.GetLength() >= kMaxContactBytes) {
        Log()->LogError(LOG_CAT_SIGADAP, "InternalRegister line %d oversize.\n", 924);
        return Config::kResultRegistrationFailed;
    }
    SRegistrationTexts texts;
    PrepareRegistration(texts, m_userRecord.lineSetNameA, m_userRecord.registrationDuration, true);
    const uint32_t code = LineMgr_LineSendOptions(
        lineId, m_userRecord.lineSetNameA.GetString(), texts.userName.GetString(), texts.serverAddress.GetString(),
        m_userRecord.transportType, m_adaptorId, &texts.record, texts.contactParameterPointers.data(),
        static_cast<int32_t>(texts.contactParameterPointers.size()));
    return LineManagerResult::Failed(code) ? 1 : 0;
}

CZHSIPAdaptor::CStringW CZHSIPAdaptor::NormalizedUserName()
{
    CStringW userName;
    NormalizeSipAddress(userName, m_userRecord.userName, false);
    return userName;
}

int32_t CZHSIPAdaptor::ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event)
{
    Log()->LogInfo(LOG_CAT_SIGADAP, L"ProcessRegistrationUpdate(user name= %ls, reason code= %d, expires= %d).\n",
                   event.userName.GetString(), event.responseCode, event.expires);
    if (event.userName != NormalizedUserName()) {
        Log()->LogWarning(LOG_CAT_SIGADAP,
                          L"Registration event is not associated with a user (%s) that is currently supported.\n",
                          event.userName.GetString());
        return 1;
    }
    const int32_t state = GetRegistrationState();
    if (state == kNotRegistered || state == kUnregistering) {
        Log()->LogInfo(LOG_CAT_SIGADAP,
                       L"ProcessRegistrationUpdate(user name= %ls, reason code= %d, expires= %d) Unregistration "
                       L"started, ignore this register response.\n",
                       event.userName.GetString(), event.responseCode, event.expires);
        m_userRecord.preferredDnsServers.DeleteAll();
        return 1;
    }
    if (event.expires == 0)
        return 0;

    switch (event.responseCode) {
    case 200:
        SetRegistrationState(kRegistered);
        m_userRecord.preferredDnsServers.DeleteAll();
        return 0;
    case 401:
    case 404:
    case 407:
        m_lineManagerInitialized = 0;
        return 1;
    case 423:
        m_userRecord.registrationDuration = event.minExpires;
        return InternalRegister();
    default:
        Log()->LogInfo(LOG_CAT_SIGADAP,
                       "ProcessRegistrationUpdate: Rehfresh registration timer will send a new register request.\n");
        return 0;
    }
}
