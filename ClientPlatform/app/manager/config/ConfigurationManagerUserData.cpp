// The user-mode, user-address and directory-server requests, served by the
// local data adaptor (the adaptor of source eCONFIG_XML) through its
// IUserProfileStore and IDirServerSettingsStore parts.
#include "manager/config/ConfigurationManager.h"
#include "manager/config/MessageAs.h"

#include "core/base/Logger.h"
#include "manager/config/LocalDataStore.h"
#include "manager/message/CoreMsgManager.h"
#include "message/MessageTypeIds.h"
#include "message/UserProfileMessages.h"

namespace Config {

namespace {

using Utils::Log;

void Broadcast(const Msg::CBaseMessage& event) { GetMessageManager()->SendMessage(&event, 0); }

} // namespace

bool CConfigurationManager::ProcessUserDataRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CBaseRequest>(message);
    if (!request)
        return false;
    IConfigDataAdaptor* local = GetDataAdaptor(eCONFIG_XML);
    auto* profile = dynamic_cast<IUserProfileStore*>(local);
    auto* directories = dynamic_cast<IDirServerSettingsStore*>(local);

    // The user-mode and address requests: status 1 (logged) without the
    // adaptor or when an operation fails.
    auto missing = [](const char* handler) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "%s: Unable to initialize local data adaptor pointer.\n", handler);
    };
    auto failed = [](const char* text) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "%s", text);
        return CONFIG_FAILED;
    };
    auto reply = [&](Msg::CBaseResponse&& response, unsigned status) {
        response.statusCode = status;
        SendResponse(request, &response);
    };

    switch (message.typeId) {
    case Msg::eMSG_GET_ALL_USER_MODES_REQUEST: {
        unsigned status = CONFIG_FAILED;
        if (!profile) {
            missing("ProcessGetAllUserModesRequest");
        } else {
            Msg::CUserModeListEvent event;
            if (profile->GetUserModes(event.userModes) != 0) {
                failed("ProcessGetAllUserModesRequest: local data adpator GetUserModes failed.\n");
            } else {
                Broadcast(event);
                status = CONFIG_SUCCESS;
            }
        }
        reply(Msg::CGetAllUserModesResponse(), status);
        return true;
    }
    case Msg::eMSG_UPDATE_USER_MODE_REQUEST: {
        const auto* update = As<Msg::CUpdateUserModeRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile) {
            missing("ProcessUpdateUserModeRequest");
        } else if (profile->UpdateUserMode(update->userMode) != 0) {
            failed("ProcessUpdateUserModeRequest: local data adaptor UpdateUserMode failed.\n");
        } else {
            Msg::CUserModeUpdatedEvent event;
            event.userMode = update->userMode;
            Broadcast(event);
            status = CONFIG_SUCCESS;
        }
        reply(Msg::CUpdateUserModeResponse(), status);
        return true;
    }
    case Msg::eMSG_ACTIVATE_USER_MODE_REQUEST: {
        const auto* activate = As<Msg::CActivateUserModeRequest>(message);
        unsigned status = CONFIG_FAILED;
        CUserMode mode;
        Msg::CUserModeListEvent event;
        if (!profile)
            missing("ProcessActivateUserModeRequest");
        else if (profile->ActivateUserMode(activate->modeId) != 0)
            failed("ProcessActivateUserModeRequest: local data adaptor ActivateUserMode failed.\n");
        else if (profile->GetUserModeById(activate->modeId, mode) != 0)
            failed("ProcessActivateUserModeRequest: failed to get mode by id from local data.\n");
        else if (profile->GetUserModes(event.userModes) != 0)
            failed("ProcessActivateUserModeRequest: local data adaptor ProcessConfigureDeviceForUserModeRequest "
                   "failed to retrieve userModeList.\n");
        else {
            Broadcast(event);
            status = CONFIG_SUCCESS;
        }
        reply(Msg::CActivateUserModeResponse(), status);
        return true;
    }
    case Msg::eMSG_SET_OUTGOING_CALL_SETTINGS_REQUEST: {
        const auto* settings = As<Msg::CSetOutgoingCallSettingsRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile)
            missing("ProcessSetOutgoingCallSettingsRequest");
        else if (profile->SetOutgoingCallSettings(settings->stationMode, settings->stationClient,
                                                  settings->stationAddress) != 0)
            failed("ProcessSetOutgoingCallSettingsRequest: local data adaptor SetOutgoingCallSettings failed.\n");
        else
            status = CONFIG_SUCCESS;
        reply(Msg::CSetOutgoingCallSettingsResponse(), status);
        return true;
    }
    case Msg::eMSG_GET_ALL_USER_ADDRESSES_REQUEST: {
        unsigned status = CONFIG_FAILED;
        Msg::CUserAddressListEvent event;
        if (!profile) {
            missing("ProcessGetAllUserAddressesRequest");
        } else if (profile->GetAllUserAddresses(event.userAddresses) != 0) {
            failed("ProcessGetAllUserAddressesRequest: local data adaptor GetAllUserAddresses failed\n");
        } else {
            Broadcast(event);
            status = CONFIG_SUCCESS;
        }
        reply(Msg::CGetAllUserAddressesResponse(), status);
        return true;
    }
    case Msg::eMSG_ADD_USER_ADDRESS_REQUEST: {
        const auto* add = As<Msg::CAddUserAddressRequest>(message);
        unsigned status = CONFIG_FAILED;
        Msg::CUserAddressAddedEvent event;
        event.userAddress = add->userAddress;
        if (!profile) {
            missing("ProcessAddUserAddressRequest");
        } else if (profile->AddUserAddress(event.userAddress) != 0) {
            failed("ProcessAddUserAddressRequest: local data adaptor AddUserAddress failed.\n");
        } else {
            Broadcast(event);
            status = CONFIG_SUCCESS;
        }
        reply(Msg::CAddUserAddressResponse(), status);
        return true;
    }
    case Msg::eMSG_UPDATE_USER_ADDRESS_REQUEST: {
        const auto* update = As<Msg::CUpdateUserAddressRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile) {
            missing("ProcessUpdateUserAddressRequest");
        } else if (profile->UpdateUserAddress(update->userAddress) != 0) {
            failed("ProcessUpdateUserAddressRequest: local data adaptor UpdateUserAddress failed.\n");
        } else {
            Msg::CUserAddressUpdatedEvent event;
            event.userAddress = update->userAddress;
            Broadcast(event);
            status = CONFIG_SUCCESS;
        }
        reply(Msg::CUpdateUserAddressResponse(), status);
        return true;
    }
    case Msg::eMSG_REMOVE_USER_ADDRESS_REQUEST: {
        const auto* remove = As<Msg::CRemoveUserAddressRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile) {
            missing("ProcessRemoveUserAddressRequest");
        } else if (profile->RemoveUserAddress(remove->userAddressId) != 0) {
            failed("ProcessRemoveUserAddressRequest: local data adaptor UpdateUserAddress failed.\n");
        } else {
            Msg::CUserAddressDeletedEvent deleted;
            deleted.userAddressId = remove->userAddressId;
            Broadcast(deleted);
            Msg::CUserModeListEvent modes;
            if (profile->RemoveUserAddressFromAllDevices(remove->userAddressId) != 0) {
                failed("ProcessRemoveUserAddressRequest: failed to remove this address from any devices.\n");
                status = CONFIG_FAILED;
            } else {
                status = CONFIG_SUCCESS;
                if (profile->GetUserModes(modes.userModes) == 0)
                    Broadcast(modes);
            }
        }
        reply(Msg::CRemoveUserAddressResponse(), status);
        return true;
    }
    case Msg::eMSG_ADD_USER_ADDRESS_TO_DEVICE_REQUEST: {
        const auto* add = As<Msg::CAddUserAddressToDeviceRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile)
            missing("ProcessAddUserAddressToDeviceRequest");
        else if (profile->AddUserAddressToDevice(add->addressId, add->deviceId) != 0)
            failed("ProcessAddUserAddressRequest: local data adaptor AddUserToDeviceAddress failed.\n");
        else
            status = CONFIG_SUCCESS;
        reply(Msg::CAddUserAddressToDeviceResponse(), status);
        return true;
    }
    case Msg::eMSG_ADD_DEVICE_FOR_USER_MODE_REQUEST: {
        const auto* add = As<Msg::CAddDeviceForUserModeRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile)
            missing("ProcessAddDeviceForUserModeRequest");
        else if (profile->AddDeviceForUserMode(add->modeId, add->description, add->label, add->type, add->state) != 0)
            failed("ProcessAddDeviceForUserModeRequest: local data adaptor AddDeviceForUserMode failed.\n");
        else
            status = CONFIG_SUCCESS;
        reply(Msg::CAddDeviceForUserModeResponse(), status);
        return true;
    }
    case Msg::eMSG_CONFIGURE_DEVICE_FOR_USER_MODE_REQUEST: {
        const auto* configure = As<Msg::CConfigureDeviceForUserModeRequest>(message);
        unsigned status = CONFIG_FAILED;
        if (!profile)
            missing("ProcessConfigureDeviceForUserModeRequest");
        else if (profile->AddTelephonyDeviceAddressForUserMode(configure->addressId, configure->modeId,
                                                               configure->deviceState) != 0)
            failed("ProcessConfigureDeviceForUserModeRequest: local data adaptor "
                   "ProcessConfigureDeviceForUserModeRequest failed.\n");
        else
            status = CONFIG_SUCCESS;
        reply(Msg::CConfigureDeviceForUserModeResponse(), status);
        return true;
    }

    // Directory servers: status 9 without the adaptor, else the operation's.
    case Msg::eMSG_GET_SEARCH_DIRECTORY_LIST_REQUEST: {
        Msg::CGetSearchDirectoryListResponse response;
        response.statusCode = directories ? directories->GetAllDirServerSettings(response.searchDirList)
                                          : CONFIG_NOT_SUPPORTED;
        SendResponse(request, &response);
        return true;
    }
    case Msg::eMSG_GET_SEARCH_DIRECTORY_REQUEST: {
        const auto* get = As<Msg::CGetSearchDirectoryRequest>(message);
        Msg::CGetSearchDirectoryResponse response;
        response.searchDir.id = directories ? get->id : -1;
        response.statusCode = directories ? directories->GetDirServerSettings(response.searchDir)
                                          : CONFIG_NOT_SUPPORTED;
        SendResponse(request, &response);
        return true;
    }
    case Msg::eMSG_ADD_SEARCH_DIRECTORY_REQUEST: {
        const auto* add = As<Msg::CAddSearchDirectoryRequest>(message);
        CSearchDirectory directory(add->searchDir);
        Msg::CAddSearchDirectoryResponse response;
        response.statusCode = directories ? directories->AddDirServerSettings(directory) : CONFIG_NOT_SUPPORTED;
        SendResponse(request, &response);
        return true;
    }
    case Msg::eMSG_CHANGE_SEARCH_DIRECTORY_REQUEST: {
        const auto* change = As<Msg::CChangeSearchDirectoryRequest>(message);
        CSearchDirectory directory(change->searchDir);
        Msg::CChangeSearchDirectoryResponse response;
        response.statusCode = directories ? directories->ChangeDirServerSettings(directory) : CONFIG_NOT_SUPPORTED;
        response.id = directory.id;
        SendResponse(request, &response);
        return true;
    }
    case Msg::eMSG_DELETE_SEARCH_DIRECTORY_REQUEST: {
        const auto* remove = As<Msg::CDeleteSearchDirectoryRequest>(message);
        Msg::CDeleteSearchDirectoryResponse response;
        response.statusCode = directories ? directories->DeleteDirServerSettings(remove->id) : CONFIG_NOT_SUPPORTED;
        SendResponse(request, &response);
        return true;
    }
    default:
        return false;
    }
}

} // namespace Config
