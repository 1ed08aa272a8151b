// The watcher access-control list on the service: the default policy and
// the users allowed or blocked, changed one call at a time for the
// configuration manager, and the downloaded list handed to it as settings.
#include "adaptor/data/qprdata/QPRAccessRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"

namespace QPR {

using Utils::CStringW;
using Utils::Log;

namespace {

constexpr int32_t kPresence = 0;

// The three address operations share one body.
template <class Request>
Request AddressRequest(const CStringW& handle, const CStringW& address, int32_t accessType)
{
    Request request;
    request.handle = handle;
    request.address = address;
    request.area = AccessTypeText(accessType);
    return request;
}

} // namespace

int CQPRDataAdaptor::SetPermissionsType(int32_t policy, int32_t accessType)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"SetPermissionsType(user= %ls, default policy= %ls, access type= %ls).\n",
                   m_credentials.account.GetString(), PolicyText(policy).GetString(),
                   AccessTypeText(accessType).GetString());
    SetPermissionsTypeRequest request;
    request.handle = m_credentials.account;
    request.defaultPolicy = PolicyText(policy);
    request.area = AccessTypeText(accessType);
    return SendRequest(request, nullptr);
}

int CQPRDataAdaptor::AuthorizeUser(const CStringW& address, int32_t accessType)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"AuthorizeUser(user= %ls, access type= %ls).\n", address.GetString(),
                   AccessTypeText(accessType).GetString());
    AuthorizeUserRequest request = AddressRequest<AuthorizeUserRequest>(m_credentials.account, address, accessType);
    return SendRequest(request, nullptr);
}

int CQPRDataAdaptor::BlockUser(const CStringW& address, int32_t accessType)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"BlockUser(user= %ls, access type= %ls).\n", address.GetString(),
                   AccessTypeText(accessType).GetString());
    BlockUserRequest request = AddressRequest<BlockUserRequest>(m_credentials.account, address, accessType);
    return SendRequest(request, nullptr);
}

int CQPRDataAdaptor::RemoveUserFromList(const CStringW& address, int32_t accessType)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"RemoveUserFromList(user= %ls, access type= %ls).\n", address.GetString(),
                   AccessTypeText(accessType).GetString());
    RemoveUserFromListRequest request =
        AddressRequest<RemoveUserFromListRequest>(m_credentials.account, address, accessType);
    return SendRequest(request, nullptr);
}

int CQPRDataAdaptor::SetPermissionsType(int32_t policy)
{
    return SetPermissionsType(policy, kPresence);
}

int CQPRDataAdaptor::AuthorizeUser(const CStringW& user)
{
    return AuthorizeUser(user, kPresence);
}

int CQPRDataAdaptor::BlockUser(const CStringW& user)
{
    return BlockUser(user, kPresence);
}

int CQPRDataAdaptor::RemoveUserFromList(const CStringW& user)
{
    return RemoveUserFromList(user, kPresence);
}

void CQPRDataAdaptor::ProcessAccessControlList(const GetPermissionsTypeResponse& answer)
{
    int parsed = 0;
    Msg::CAccessControlListUpdatedEvent event;
    event.data = ReadAccessControlList(answer, parsed);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdateAccessControlList::Process(): %d ACL items parsed.\n", parsed);
    GetMessageManager()->SendMessage(&event, 0);
}

} // namespace QPR
