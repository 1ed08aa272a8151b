// The listener's messages: the two timers, the login, capability and
// feature events that change configuration values, and the settings,
// reset, download, endpoint and access-control requests, each answered
// with its response. Runs on the listener thread "tConfigurationManager".
#include "manager/config/ConfigurationManager.h"
#include "manager/config/MessageAs.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/SignalEventTypes.h"
#include "message/SignalManagerEvents.h"
#include "message/UserProfileMessages.h"

#include <memory>

namespace Config {

namespace {

using Utils::Log;

constexpr int kTimerCategory = 18;

constexpr int32_t kAccessTypePresence = 0;
constexpr int32_t kShutdownPriority = 50;

} // namespace

void CConfigurationManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    const Msg::CBaseMessage& m = *message;
    if (m.category == kTimerCategory) {
        if (m.typeId == kUpdateEventTimerId)
            ProcessTimeoutGenerateUpdateEvents();
        else if (m.typeId == kAutoSaveTimerId)
            ProcessTimeoutAutoSave();
        return;
    }
    switch (m.typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT:
        ProcessLoginStatusEvent(m);
        break;
    case Msg::eMSG_LOGOFF_STARTED_EVENT:
        SetIntParameter(Param::PrimaryProxyEnvironment, 0);
        SetParameter(Param::ProxyServiceVersion, Utils::CStringW(), false, false);
        break;
    case Msg::eMSG_CAPABILITIES_UPDATED_EVENT:
        ProcessCapabilitiesUpdatedEvent(m);
        break;
    case Msg::eMSG_GET_ENDPOINT_INFO_REQUEST:
        ProcessGetEndpointInfoRequest(m);
        break;
    case Msg::eMSG_SIGNALING_SERVICE_STATUS_EVENT:
    case Msg::eMSG_FEATURE_SET_DISCOVERED:
        ProcessFeatureMessage(m);
        break;
    case Msg::eMSG_SET_ACCESS_CONTROL_SETTINGS_REQUEST:
    case Msg::eMSG_GET_ACCESS_CONTROL_SETTINGS_REQUEST:
    case Msg::eMSG_ACCESS_CONTROL_LIST_UPDATED_EVENT:
        ProcessAccessControlMessage(m);
        break;
    case Msg::eMSG_GET_CLIENT_DATA_REQUEST:
        ProcessGetClientDataRequest(m);
        break;
    case Msg::eMSG_DOWNLOAD_CONFIG_FILE_REQUEST:
        ProcessDownloadConfigFileRequest(m);
        break;
    case Msg::eMSG_SET_PERMISSION_LEVEL_REQUEST:
        if (const auto* request = As<Msg::CSetPermissionLevelRequest>(m)) {
            // Refused as it stands; the request number is not echoed.
            Msg::CSetPermissionLevelResponse response;
            response.clientId = request->clientId;
            response.senderId = request->senderId;
            response.statusCode = kResultMethodNotSupported;
            GetMessageManager()->SendToSender(&response);
        }
        break;
    case Msg::eMSG_SET_SETTINGS_REQUEST:
        ProcessSetSettingsRequest(m);
        break;
    case Msg::eMSG_GET_SETTINGS_REQUEST:
        ProcessGetSettingsRequest(m);
        break;
    case Msg::eMSG_RESET_SETTINGS_REQUEST:
        ProcessResetSettingsRequest(m);
        break;
    case Msg::eMSG_SET_APPLICATION_DISPLAY_NAME_REQUEST:
    case Msg::eMSG_TELEPHONY_SET_SETTINGS_REQUEST:
    case Msg::eMSG_SET_RING_PHONES_SETTINGS_REQUEST:
    case Msg::eMSG_SET_CALL_BLOCK_SETTINGS_REQUEST:
        ProcessAcceptedRequest(m);
        break;
    default:
        ProcessUserDataRequest(m);
        break;
    }
}

void CConfigurationManager::SendResponse(const Msg::CBaseRequest* request, Msg::CBaseResponse* response)
{
    if (!request || !response)
        return;
    response->SetRequestInfo(request);
    if (response->reason.IsEmpty())
        response->reason = ResultCodeToText(static_cast<int32_t>(response->statusCode));
    GetMessageManager()->SendToSender(response);
}

void CConfigurationManager::ProcessAcceptedRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CBaseRequest>(message);
    if (!request)
        return;
    // Accepted without effect: the matching response with status 0.
    std::unique_ptr<Msg::CBaseResponse> response;
    switch (message.typeId) {
    case Msg::eMSG_SET_APPLICATION_DISPLAY_NAME_REQUEST:
        response.reset(new Msg::CSetApplicationDisplayNameResponse());
        break;
    case Msg::eMSG_TELEPHONY_SET_SETTINGS_REQUEST:
        response.reset(new Msg::CTelephonySetSettingsResponse());
        break;
    case Msg::eMSG_SET_RING_PHONES_SETTINGS_REQUEST:
        response.reset(new Msg::CSetRingPhonesSettingsResponse());
        break;
    default:
        response.reset(new Msg::CSetCallBlockSettingsResponse());
        break;
    }
    SendResponse(request, response.get());
}

void CConfigurationManager::ProcessLoginStatusEvent(const Msg::CBaseMessage& message)
{
    const auto* event = As<Msg::CLoginStatusEvent>(message);
    if (!event)
        return;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (event->registered == m_registered)
            return;
        m_registered = event->registered;
    }
    if (!event->registered) {
        SetParameter(Param::ShortFormUserId, Utils::CStringW(), false, false);
        SetParameter(Param::LongFormUserId, Utils::CStringW(), false, false);
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"ProcessLoginStatusEvent: Remove SipControllerList from cache.\n");
        RemoveCachedParameterByName(GetParameterName(Param::SipControllerList));
        Utils::CArray<int32_t> changed;
        {
            ZH_LOCK_SCOPE(m_lock);
            m_masterTable.TakeChangedParametersForAction(REQUIRED_ACTION_LOGOFF, changed);
            m_sameUserLogin = false;
        }
        for (unsigned i = 0; i < changed.GetCount(); ++i)
            TrackUpdateEventCategories(*changed.GetAt(static_cast<int>(i)));
        return;
    }
    {
        ZH_LOCK_SCOPE(m_lock);
        m_masterTable.StartActionTracking(REQUIRED_ACTION_LOGOFF);
    }
    if (event->userName.IsEmpty() || event->prevUserName.IsEmpty())
        return;
    if (event->userName == event->prevUserName) {
        ZH_LOCK_SCOPE(m_lock);
        m_sameUserLogin = true;
        return;
    }
    if (Utils::CURI(event->userName).GetUser() == L"anonymous")
        return;
    // A new user does not inherit the previous user's personalised labels.
    Utils::CArray<Utils::CStringW> labels;
    if (GetParameterList(Param::PersonalLabels, labels, true) == CONFIG_SUCCESS && labels.GetCount() > 0)
        SetParameter(Param::PersonalLabels, Utils::CStringW(), false, false);
}

void CConfigurationManager::ProcessCapabilitiesUpdatedEvent(const Msg::CBaseMessage& message)
{
    const auto* event = As<Msg::CCapabilitiesUpdatedEvent>(message);
    if (!event)
        return;
    if (event->conferenceServerAvailable.IsSet())
        SetParameter(Param::ConferenceFactoryURI, event->conferenceServerAddress.Get(), false, false);
    if (event->maxConferenceParties.IsSet()) {
        const int32_t parties = event->maxConferenceParties.Get();
        if (parties <= 1) {
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Max conference parties read is: %d. Setting it to %d...\n",
                            parties, 6);
            RestoreDefaultParameterValue(Param::MaxLocalConferenceParties);
        } else {
            SetIntParameter(Param::MaxLocalConferenceParties, parties);
        }
    }
    if (event->proxyServices.GetCount() > 0 && !event->proxyServices.GetAt(0)->serviceVersion.IsEmpty()) {
        const Utils::CStringW& version = event->proxyServices.GetAt(0)->serviceVersion;
        SetParameter(Param::ProxyServiceVersion, version, false, false);
        if (version.Contains(L"vzr"))
            SetIntParameter(Param::PrimaryProxyEnvironment, 2);
    }
    if (event->shortFormUserID.IsSet() && !event->shortFormUserID.Get().IsEmpty())
        SetParameter(Param::ShortFormUserId, event->shortFormUserID.Get(), false, false);
    if (event->longFormUserID.IsSet() && !event->longFormUserID.Get().IsEmpty())
        SetParameter(Param::LongFormUserId, event->longFormUserID.Get(), false, false);
}

void CConfigurationManager::ProcessFeatureMessage(const Msg::CBaseMessage& message)
{
    auto* qpr = dynamic_cast<IQprAccessControl*>(GetDataAdaptor(eQPR));
    if (!qpr)
        return;
    if (const auto* status = As<Msg::CSignalingServiceStatusEvent>(message)) {
        if (status->status == 0 || status->status == 1)
            qpr->SetEnvironmentFlag(false);
    } else if (const auto* feature = As<Msg::CFeatureSetDiscovered>(message)) {
        qpr->SetEnvironmentFlag(feature->qeltoEnvironment);
        if (feature->qeltoEnvironment)
            SetIntParameter(Param::PrimaryProxyEnvironment, 1);
    }
}

void CConfigurationManager::ProcessGetEndpointInfoRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CGetEndpointInfoRequest>(message);
    if (!request)
        return;
    CEndpointInfo info;
    info.endpointType = GetStringValue(Param::PhoneModelIdentifierShortCode, Utils::CStringW());
    info.softwareVersion = GetProductVersion();
    {
        ZH_LOCK_SCOPE(m_lock);
        info.registered = m_registered;
    }
    info.registeredUsername = Utils::CURI(GetStringValue(Param::SipUserAccount, Utils::CStringW())).GetUser();
    Msg::CGetEndpointInfoResponse response;
    response.data.Set(info);
    SendResponse(request, &response);
}

void CConfigurationManager::ProcessGetSettingsRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CGetSettingsRequest>(message);
    if (!request)
        return;
    Msg::CGetSettingsResponse response;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (!m_initialized)
            return;
        Utils::CArray<CParameterById> parameters;
        Utils::CArray<Utils::CStringW> names;
        if (request->data.GetCount() > 0) {
            names = request->data;
            for (unsigned i = 0; i < names.GetCount(); ++i) {
                CParameterById parameter;
                parameter.id = GetParameterIdByName(*names.GetAt(static_cast<int>(i)));
                parameters.Add(parameter);
            }
        } else {
            for (int32_t number = 0; number < m_masterTable.GetCount(); ++number) {
                CParameterById parameter;
                parameter.id = number;
                parameters.Add(parameter);
                names.Add(GetParameterName(number));
            }
        }
        Utils::CArray<int32_t> results;
        GetParameters(parameters, results);
        const bool listAll = request->data.GetCount() == 0;
        for (unsigned i = 0; i < parameters.GetCount(); ++i) {
            const int32_t* result = results.GetAt(static_cast<int>(i));
            if (result && *result == CONFIG_SUCCESS) {
                CParameter parameter;
                parameter.name = *names.GetAt(static_cast<int>(i));
                parameter.value = parameters.GetAt(static_cast<int>(i))->value;
                response.data.Add(parameter);
            } else if (!listAll) {
                CFailureInformation failure;
                failure.name = *names.GetAt(static_cast<int>(i));
                failure.error = result ? *result : CONFIG_FAILED;
                response.failureInfo.Add(failure);
            }
        }
    }
    SendResponse(request, &response);
}

void CConfigurationManager::ProcessGetClientDataRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CGetClientDataRequest>(message);
    if (!request)
        return;
    Msg::CGetClientDataResponse response;
    {
        ZH_LOCK_SCOPE(m_lock);
        auto answer = [&response](const Utils::CStringW& name, const Utils::CStringW& value) {
            CParameter parameter;
            parameter.name = name;
            parameter.value.stringValue.Set(value);
            response.data.Add(parameter);
        };
        if (request->data.GetCount() > 0) {
            for (unsigned i = 0; i < request->data.GetCount(); ++i) {
                const Utils::CStringW& name = *request->data.GetAt(static_cast<int>(i));
                Utils::CStringW value;
                const int result = GetParameter(GetParameterIdByName(name), value, true);
                if (result == CONFIG_SUCCESS) {
                    answer(name, value);
                } else {
                    CFailureInformation failure;
                    failure.name = name;
                    failure.error = result;
                    response.failureInfo.Add(failure);
                }
            }
        } else {
            Utils::CStringW vendor(vendorName), product(productName);
            const Utils::CStringW client = vendor.Trim() + L" " + product.Trim();
            for (int32_t number = 0; number < m_masterTable.GetCount(); ++number) {
                CMasterTableEntry entry;
                if (m_masterTable.GetParameterFromMasterTable(number, entry) && entry.extraText == client)
                    answer(entry.name, entry.currentValue);
            }
        }
    }
    SendResponse(request, &response);
}

void CConfigurationManager::ProcessSetSettingsRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CSetSettingsRequest>(message);
    if (!request)
        return;
    Utils::CArray<CParameterById> parameters;
    for (unsigned i = 0; i < request->data.GetCount(); ++i) {
        const CParameter& given = *request->data.GetAt(static_cast<int>(i));
        CParameterById parameter;
        parameter.id = GetParameterIdByName(given.name);
        parameter.value = given.value;
        parameters.Add(parameter);
    }
    Utils::CArray<int32_t> results;
    const int overall = SetParameters(parameters, results);
    Msg::CSetSettingsResponse response;
    if (overall != CONFIG_SUCCESS) {
        for (unsigned i = 0; i < request->data.GetCount(); ++i) {
            const int32_t* result = results.GetAt(static_cast<int>(i));
            if (result && *result == CONFIG_SUCCESS)
                continue;
            CFailureInformation failure;
            failure.name = request->data.GetAt(static_cast<int>(i))->name;
            failure.error = overall;
            response.failureInfo.Add(failure);
        }
    }
    response.statusCode = request->data.GetCount() == 0 ? CONFIG_FAILED : CONFIG_SUCCESS;
    SendResponse(request, &response);
}

void CConfigurationManager::ProcessResetSettingsRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CResetSettingsRequest>(message);
    if (!request)
        return;
    if (request->type.IsSet() && request->type.Get() == L"init") {
        {
            ZH_LOCK_SCOPE(m_lock);
            m_cache->ClearCache();
            m_masterTable.RestoreDefaultsOnReset();
        }
        Save(true, true);
    }
    Msg::CResetSettingsResponse response;
    SendResponse(request, &response);

    // Every reset asks the core to shut down and restart.
    Msg::CShutdownRequest shutdown;
    shutdown.forceLogoff = true;
    shutdown.waitUntilIdle = false;
    shutdown.reboot = true;
    shutdown.clear = false;
    shutdown.priority.Set(kShutdownPriority);
    if (shutdown.requestId == 0)
        shutdown.requestId = GetMessageManager()->NextRequestId();
    GetMessageManager()->SendMessage(&shutdown, 0);
}

void CConfigurationManager::ProcessDownloadConfigFileRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CDownloadConfigFileRequest>(message);
    if (!request)
        return;
    Msg::CDownloadConfigFileResponse response;
    IScriptDataSource* script = nullptr;
    int32_t oldAllocation = 2;
    {
        ZH_LOCK_SCOPE(m_lock);
        const CConfigData seed = BuildScriptSeed(true, oldAllocation);
        script = dynamic_cast<IScriptDataSource*>(GetDataAdaptor(eSCRIPT));
        if (!script) {
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Could not find script data adaptor!\n");
            response.statusCode = CONFIG_FAILED;
            SendResponse(request, &response);
            return;
        }
        m_readsPending = true;
        m_readsSucceeded = true;
        m_pendingReads.DeleteAll();
        m_pendingReads.Add(eSCRIPT);
        m_readDone.Reset();
        if (script->StartConfigDataRead(seed) != 0)
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Could not start read of script configuration data!\n");
    }
    const bool read = WaitForReads(120000);
    bool succeeded = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        m_readsPending = false;
        succeeded = read && m_readsSucceeded;
    }
    if (succeeded) {
        response.reason = L"Download Completed";
    } else {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Script data read has failed.\n");
        response.statusCode = CONFIG_FAILED;
        response.reason = L"Download Failed";
    }
    SendResponse(request, &response);
    if (!m_terminating.load())
        ApplyScriptResults(script, oldAllocation);
}

void CConfigurationManager::ProcessAccessControlMessage(const Msg::CBaseMessage& message)
{
    if (const auto* set = As<Msg::CSetAccessControlSettingsRequest>(message)) {
        Msg::CSetAccessControlSettingsResponse response;
        response.statusCode = static_cast<unsigned>(SetAccessControlSettings(set->data, true));
        SendResponse(set, &response);
    } else if (const auto* get = As<Msg::CGetAccessControlSettingsRequest>(message)) {
        Msg::CGetAccessControlSettingsResponse response;
        if (get->accessType != kAccessTypePresence) {
            response.statusCode = kResultBadRequestMessage;
        } else {
            ZH_LOCK_SCOPE(m_lock);
            response.data.Set(m_accessControl);
        }
        SendResponse(get, &response);
    } else if (const auto* updated = As<Msg::CAccessControlListUpdatedEvent>(message)) {
        SetAccessControlSettings(updated->data, false);
    }
}

int32_t CConfigurationManager::SetAccessControlSettings(const CAccessControlSettings& settings, bool remote)
{
    if (!remote) {
        ZH_LOCK_SCOPE(m_lock);
        m_accessControl = settings;
        return CONFIG_SUCCESS;
    }
    IConfigDataAdaptor* adaptor = GetDataAdaptor(eQPR);
    auto* server = dynamic_cast<IQprAccessControl*>(adaptor);
    if (!server || !adaptor->IsInitialized()) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "SetAccessControlList: QPR data adaptor has not been initialized.\n");
        return CONFIG_FAILED;
    }
    int result = server->SetPermissionsType(settings.defaultPolicy);
    if (result != 0) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "Unable to set default permissions policy on the remote server.\n");
        return result;
    }
    CAccessControlSettings held;
    {
        ZH_LOCK_SCOPE(m_lock);
        held = m_accessControl;
    }
    // Users to remove (held, not given) and to add (given, not held), each
    // list in order, one server call per user.
    struct CChange {
        const Utils::CArray<Utils::CStringW>& from;
        const Utils::CArray<Utils::CStringW>& against;
        const wchar_t* doing;
        const wchar_t* failure;
        int (IQprAccessControl::*call)(const Utils::CStringW&);
    };
    const CChange changes[] = {
        {held.allowedUsers, settings.allowedUsers, L"Removing user from the allowed exception list: %ls.\n",
         L"Unable to remove %ls as an allowed user.\n", &IQprAccessControl::RemoveUserFromList},
        {held.blockedUsers, settings.blockedUsers, L"Removing user from the blocked exception list: %ls.\n",
         L"Unable to remove %ls as a blocked user.\n", &IQprAccessControl::RemoveUserFromList},
        {settings.allowedUsers, held.allowedUsers, L"Adding user to the allowed exception list: %ls.\n",
         L"Unable to add %ls as an authorized user.\n", &IQprAccessControl::AuthorizeUser},
        {settings.blockedUsers, held.blockedUsers, L"Adding user to the blocked exception list: %ls.\n",
         L"Unable to add %ls as a blocked user.\n", &IQprAccessControl::BlockUser},
    };
    for (const CChange& change : changes) {
        for (unsigned i = 0; i < change.from.GetCount(); ++i) {
            const Utils::CStringW& user = *change.from.GetAt(static_cast<int>(i));
            if (Utils::Contains(change.against, user))
                continue;
            Log()->LogDebug(Utils::LOG_CAT_CONFIG, change.doing, user.GetString());
            result = (server->*change.call)(user);
            if (result != 0) {
                Log()->LogError(Utils::LOG_CAT_CONFIG, change.failure, user.GetString());
                return result;
            }
        }
    }
    ZH_LOCK_SCOPE(m_lock);
    m_accessControl = settings;
    return CONFIG_SUCCESS;
}

} // namespace Config
