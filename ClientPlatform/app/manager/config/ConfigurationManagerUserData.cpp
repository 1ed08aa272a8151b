// The user-mode, user-address and directory-server requests, served by the
// local data adaptor (the adaptor of source eCONFIG_XML) through its
// IUserProfileStore and IDirServerSettingsStore parts.
#include "manager/config/ConfigurationManager.h"
#include "manager/config/MessageAs.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/LocalDataStore.h"
#include "manager/message/CoreMsgManager.h"
#include "message/MessageTypeIds.h"
#include "message/UserProfileMessages.h"

#include <memory>

namespace Config {

namespace {

using Utils::Log;

void Broadcast(const Msg::CBaseMessage& event) { GetMessageManager()->SendMessage(&event, 0); }

// The user-mode and address requests answer status 1 (logged) without the
// adaptor or when an operation fails.
unsigned MissingAdaptor(const char* handler)
{
    Log()->LogError(Utils::LOG_CAT_CONFIG, "%s: Unable to initialize local data adaptor pointer.\n", handler);
    return CONFIG_FAILED;
}

unsigned ProfileFailed(const char* text)
{
    Log()->LogError(Utils::LOG_CAT_CONFIG, "%s", text);
    return CONFIG_FAILED;
}

unsigned GetAllUserModes(IUserProfileStore& profile)
{
    Msg::CUserModeListEvent event;
    if (profile.GetUserModes(event.userModes) != 0)
        return ProfileFailed("ProcessGetAllUserModesRequest: local data adpator GetUserModes failed.\n");
    Broadcast(event);
    return CONFIG_SUCCESS;
}

unsigned UpdateUserMode(IUserProfileStore& profile, const Msg::CUpdateUserModeRequest& update)
{
    if (profile.UpdateUserMode(update.userMode) != 0)
        return ProfileFailed("ProcessUpdateUserModeRequest: local data adaptor UpdateUserMode failed.\n");
    Msg::CUserModeUpdatedEvent event;
    event.userMode = update.userMode;
    Broadcast(event);
    return CONFIG_SUCCESS;
}

unsigned ActivateUserMode(IUserProfileStore& profile, const Msg::CActivateUserModeRequest& activate)
{
    CUserMode mode;
    Msg::CUserModeListEvent event;
    if (profile.ActivateUserMode(activate.modeId) != 0)
        return ProfileFailed("ProcessActivateUserModeRequest: local data adaptor ActivateUserMode failed.\n");
    if (profile.GetUserModeById(activate.modeId, mode) != 0)
        return ProfileFailed("ProcessActivateUserModeRequest: failed to get mode by id from local data.\n");
    if (profile.GetUserModes(event.userModes) != 0)
        return ProfileFailed(
            "ProcessActivateUserModeRequest: local data adaptor ProcessConfigureDeviceForUserModeRequest "
            "failed to retrieve userModeList.\n");
    Broadcast(event);
    return CONFIG_SUCCESS;
}

unsigned SetOutgoingCallSettings(IUserProfileStore& profile, const Msg::CSetOutgoingCallSettingsRequest& settings)
{
    if (profile.SetOutgoingCallSettings(settings.stationMode, settings.stationClient, settings.stationAddress) != 0)
        return ProfileFailed(
            "ProcessSetOutgoingCallSettingsRequest: local data adaptor SetOutgoingCallSettings failed.\n");
    return CONFIG_SUCCESS;
}

unsigned GetAllUserAddresses(IUserProfileStore& profile)
{
    Msg::CUserAddressListEvent event;
    if (profile.GetAllUserAddresses(event.userAddresses) != 0)
        return ProfileFailed("ProcessGetAllUserAddressesRequest: local data adaptor GetAllUserAddresses failed\n");
    Broadcast(event);
    return CONFIG_SUCCESS;
}

unsigned AddUserAddress(IUserProfileStore& profile, const Msg::CAddUserAddressRequest& add)
{
    Msg::CUserAddressAddedEvent event;
    event.userAddress = add.userAddress;
    if (profile.AddUserAddress(event.userAddress) != 0)
        return ProfileFailed("ProcessAddUserAddressRequest: local data adaptor AddUserAddress failed.\n");
    Broadcast(event);
    return CONFIG_SUCCESS;
}

unsigned UpdateUserAddress(IUserProfileStore& profile, const Msg::CUpdateUserAddressRequest& update)
{
    if (profile.UpdateUserAddress(update.userAddress) != 0)
        return ProfileFailed("ProcessUpdateUserAddressRequest: local data adaptor UpdateUserAddress failed.\n");
    Msg::CUserAddressUpdatedEvent event;
    event.userAddress = update.userAddress;
    Broadcast(event);
    return CONFIG_SUCCESS;
}

// The address leaves the list and every device; the new mode list follows
// when it can be read.
unsigned RemoveUserAddress(IUserProfileStore& profile, const Msg::CRemoveUserAddressRequest& remove)
{
    if (profile.RemoveUserAddress(remove.userAddressId) != 0)
        return ProfileFailed("ProcessRemoveUserAddressRequest: local data adaptor UpdateUserAddress failed.\n");
    Msg::CUserAddressDeletedEvent deleted;
    deleted.userAddressId = remove.userAddressId;
    Broadcast(deleted);
    if (profile.RemoveUserAddressFromAllDevices(remove.userAddressId) != 0)
        return ProfileFailed("ProcessRemoveUserAddressRequest: failed to remove this address from any devices.\n");
    Msg::CUserModeListEvent modes;
    if (profile.GetUserModes(modes.userModes) == 0)
        Broadcast(modes);
    return CONFIG_SUCCESS;
}

unsigned AddUserAddressToDevice(IUserProfileStore& profile, const Msg::CAddUserAddressToDeviceRequest& add)
{
    if (profile.AddUserAddressToDevice(add.addressId, add.deviceId) != 0)
        return ProfileFailed("ProcessAddUserAddressRequest: local data adaptor AddUserToDeviceAddress failed.\n");
    return CONFIG_SUCCESS;
}

unsigned AddDeviceForUserMode(IUserProfileStore& profile, const Msg::CAddDeviceForUserModeRequest& add)
{
    if (profile.AddDeviceForUserMode(add.modeId, add.description, add.label, add.type, add.state) != 0)
        return ProfileFailed("ProcessAddDeviceForUserModeRequest: local data adaptor AddDeviceForUserMode failed.\n");
    return CONFIG_SUCCESS;
}

unsigned ConfigureDeviceForUserMode(IUserProfileStore& profile,
                                    const Msg::CConfigureDeviceForUserModeRequest& configure)
{
    if (profile.AddTelephonyDeviceAddressForUserMode(configure.addressId, configure.modeId, configure.deviceState) != 0)
        return ProfileFailed("ProcessConfigureDeviceForUserModeRequest: local data adaptor "
                             "ProcessConfigureDeviceForUserModeRequest failed.\n");
    return CONFIG_SUCCESS;
}

// The response of a user-mode or address request, its status set: the
// operation runs on the store (none without the adaptor) under the name its
// log lines give. Null for another request.
template <class TResponse, class TRequest>
std::unique_ptr<Msg::CBaseResponse> AnswerProfileRequest(IUserProfileStore* profile, const char* handler,
                                                         const Msg::CBaseMessage& message,
                                                         unsigned (*operation)(IUserProfileStore&, const TRequest&))
{
    auto response = std::make_unique<TResponse>();
    response->statusCode = profile ? operation(*profile, *As<TRequest>(message)) : MissingAdaptor(handler);
    return response;
}

template <class TResponse>
std::unique_ptr<Msg::CBaseResponse> AnswerProfileRequest(IUserProfileStore* profile, const char* handler,
                                                         unsigned (*operation)(IUserProfileStore&))
{
    auto response = std::make_unique<TResponse>();
    response->statusCode = profile ? operation(*profile) : MissingAdaptor(handler);
    return response;
}

std::unique_ptr<Msg::CBaseResponse> UserProfileResponse(const Msg::CBaseMessage& message, IUserProfileStore* profile)
{
    switch (message.typeId) {
    case Msg::eMSG_GET_ALL_USER_MODES_REQUEST:
        return AnswerProfileRequest<Msg::CGetAllUserModesResponse>(profile, "ProcessGetAllUserModesRequest",
                                                                   GetAllUserModes);
    case Msg::eMSG_UPDATE_USER_MODE_REQUEST:
        return AnswerProfileRequest<Msg::CUpdateUserModeResponse>(profile, "ProcessUpdateUserModeRequest", message,
                                                                  UpdateUserMode);
    case Msg::eMSG_ACTIVATE_USER_MODE_REQUEST:
        return AnswerProfileRequest<Msg::CActivateUserModeResponse>(profile, "ProcessActivateUserModeRequest", message,
                                                                    ActivateUserMode);
    case Msg::eMSG_SET_OUTGOING_CALL_SETTINGS_REQUEST:
        return AnswerProfileRequest<Msg::CSetOutgoingCallSettingsResponse>(
            profile, "ProcessSetOutgoingCallSettingsRequest", message, SetOutgoingCallSettings);
    case Msg::eMSG_GET_ALL_USER_ADDRESSES_REQUEST:
        return AnswerProfileRequest<Msg::CGetAllUserAddressesResponse>(profile, "ProcessGetAllUserAddressesRequest",
                                                                       GetAllUserAddresses);
    case Msg::eMSG_ADD_USER_ADDRESS_REQUEST:
        return AnswerProfileRequest<Msg::CAddUserAddressResponse>(profile, "ProcessAddUserAddressRequest", message,
                                                                  AddUserAddress);
    case Msg::eMSG_UPDATE_USER_ADDRESS_REQUEST:
        return AnswerProfileRequest<Msg::CUpdateUserAddressResponse>(profile, "ProcessUpdateUserAddressRequest",
                                                                     message, UpdateUserAddress);
    case Msg::eMSG_REMOVE_USER_ADDRESS_REQUEST:
        return AnswerProfileRequest<Msg::CRemoveUserAddressResponse>(profile, "ProcessRemoveUserAddressRequest",
                                                                     message, RemoveUserAddress);
    case Msg::eMSG_ADD_USER_ADDRESS_TO_DEVICE_REQUEST:
        return AnswerProfileRequest<Msg::CAddUserAddressToDeviceResponse>(
            profile, "ProcessAddUserAddressToDeviceRequest", message, AddUserAddressToDevice);
    case Msg::eMSG_ADD_DEVICE_FOR_USER_MODE_REQUEST:
        return AnswerProfileRequest<Msg::CAddDeviceForUserModeResponse>(profile, "ProcessAddDeviceForUserModeRequest",
                                                                        message, AddDeviceForUserMode);
    case Msg::eMSG_CONFIGURE_DEVICE_FOR_USER_MODE_REQUEST:
        return AnswerProfileRequest<Msg::CConfigureDeviceForUserModeResponse>(
            profile, "ProcessConfigureDeviceForUserModeRequest", message, ConfigureDeviceForUserMode);
    default:
        return nullptr;
    }
}

// The response of a directory-server request: status 9 without the adaptor,
// else the operation's. Null for another request.
std::unique_ptr<Msg::CBaseResponse> DirectoryResponse(const Msg::CBaseMessage& message,
                                                      IDirServerSettingsStore* directories)
{
    switch (message.typeId) {
    case Msg::eMSG_GET_SEARCH_DIRECTORY_LIST_REQUEST: {
        auto response = std::make_unique<Msg::CGetSearchDirectoryListResponse>();
        response->statusCode =
            directories ? directories->GetAllDirServerSettings(response->searchDirList) : CONFIG_NOT_SUPPORTED;
        return response;
    }
    case Msg::eMSG_GET_SEARCH_DIRECTORY_REQUEST: {
        const auto* get = As<Msg::CGetSearchDirectoryRequest>(message);
        auto response = std::make_unique<Msg::CGetSearchDirectoryResponse>();
        response->searchDir.id = directories ? get->id : -1;
        response->statusCode =
            directories ? directories->GetDirServerSettings(response->searchDir) : CONFIG_NOT_SUPPORTED;
        return response;
    }
    case Msg::eMSG_ADD_SEARCH_DIRECTORY_REQUEST: {
        CSearchDirectory directory(As<Msg::CAddSearchDirectoryRequest>(message)->searchDir);
        auto response = std::make_unique<Msg::CAddSearchDirectoryResponse>();
        response->statusCode = directories ? directories->AddDirServerSettings(directory) : CONFIG_NOT_SUPPORTED;
        return response;
    }
    case Msg::eMSG_CHANGE_SEARCH_DIRECTORY_REQUEST: {
        CSearchDirectory directory(As<Msg::CChangeSearchDirectoryRequest>(message)->searchDir);
        auto response = std::make_unique<Msg::CChangeSearchDirectoryResponse>();
        response->statusCode = directories ? directories->ChangeDirServerSettings(directory) : CONFIG_NOT_SUPPORTED;
        response->id = directory.id;
        return response;
    }
    case Msg::eMSG_DELETE_SEARCH_DIRECTORY_REQUEST: {
        const auto* remove = As<Msg::CDeleteSearchDirectoryRequest>(message);
        auto response = std::make_unique<Msg::CDeleteSearchDirectoryResponse>();
        response->statusCode = directories ? directories->DeleteDirServerSettings(remove->id) : CONFIG_NOT_SUPPORTED;
        return response;
    }
    default:
        return nullptr;
    }
}

} // namespace

bool CConfigurationManager::ProcessUserDataRequest(const Msg::CBaseMessage& message)
{
    const auto* request = As<Msg::CBaseRequest>(message);
    if (!request)
        return false;
    IConfigDataAdaptor* local = GetDataAdaptor(eCONFIG_XML);
    std::unique_ptr<Msg::CBaseResponse> response =
        UserProfileResponse(message, dynamic_cast<IUserProfileStore*>(local));
    if (!response)
        response = DirectoryResponse(message, dynamic_cast<IDirServerSettingsStore*>(local));
    if (!response)
        return false;
    SendResponse(request, response.get());
    return true;
}

} // namespace Config
