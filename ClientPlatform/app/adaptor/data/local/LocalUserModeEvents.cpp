// User-mode and user-address changes reported by another party: stored in
// userprofile.xml and addresses.xml, then announced on the bus.
#include "adaptor/data/local/LocalDataAdaptor.h"

#include "adaptor/data/local/LocalRecordLookup.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "message/UserProfileMessages.h"

namespace {

using Utils::Log;

void LogEvent(const char* name)
{
    Log()->LogInfo(Utils::LOG_CAT_LOCALDATA, "DEBUG: LOCALDATA: %s\n", name);
}

void Post(Msg::CBaseMessage& event)
{
    GetMessageManager()->SendMessage(&event, 0);
}

// The held address of the same id takes the given one; false when none has
// that id.
bool ReplaceById(Utils::CArray<CUserAddress>& addresses, const CUserAddress& address)
{
    CUserAddress* held = LocalData::FindById(addresses, address.id);
    if (held)
        *held = address;
    return held != nullptr;
}

CUserMode* FindByTypeAndBuiltin(Utils::CArray<CUserMode>& modes, const CUserMode& mode)
{
    for (unsigned i = 0; i < modes.GetCount(); ++i) {
        CUserMode& held = *modes.GetAt(static_cast<int>(i));
        if (held.modeType == mode.modeType && held.builtin == mode.builtin)
            return &held;
    }
    return nullptr;
}

} // namespace

void CLocalDataAdaptor::OnUserModeListEvent(const Utils::CArray<CUserMode>*)
{
    LogEvent("UserModeListEvent");
}

void CLocalDataAdaptor::OnUserModeActivatedEvent(const CUserMode*)
{
    LogEvent("UserModeActivatedEvent");
}

void CLocalDataAdaptor::OnUserModeSettingsListEvent(const Utils::CArray<CUserMode>& modes)
{
    LogEvent("UserModeSettingsListEvent");
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    m_UserModes = modes;
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "UserModeSettingsListEvent: failed to write new user mode list to userprofile.xml!\n");
        return;
    }
    Msg::CUserModeListEvent event;
    event.userModes = modes;
    Post(event);
}

void CLocalDataAdaptor::StoreReportedMode(const CUserMode& mode, const char* name)
{
    LogEvent(name);
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (CUserMode* held = FindByTypeAndBuiltin(m_UserModes, mode))
        *held = mode;
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "%s: failed to write new user mode list to userprofile.xml!\n", name);
        return;
    }
    Msg::CUserModeUpdatedEvent event;
    event.userMode = mode;
    Post(event);
}

void CLocalDataAdaptor::OnUserModeUpdatedEvent(const CUserMode& mode)
{
    StoreReportedMode(mode, "UserModeUpdatedEvent");
}

void CLocalDataAdaptor::OnUserModeSettingsUpdatedEvent(const CUserMode& mode)
{
    StoreReportedMode(mode, "UserModeSettingsUpdatedEvent");
}

void CLocalDataAdaptor::OnUserModeSettingsActivatedEvent(const Control::CUserModeSettings& settings)
{
    LogEvent("UserModeSettingsActivatedEvent");
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    CUserMode* activated = nullptr;
    for (unsigned i = 0; i < m_UserModes.GetCount() && !activated; ++i) {
        CUserMode& held = *m_UserModes.GetAt(static_cast<int>(i));
        if (held.modeType != settings.modeType)
            continue;
        held.primaryStationMode = settings.primaryStationMode;
        held.primaryStationClient = settings.primaryStationClient;
        held.primaryStationAddress = settings.primaryStationAddress;
        held.ringPhones = settings.ringPhones;
        held.block = settings.block;
        held.active = true;
        activated = &held;
    }
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "UserModeSettingsActivatedEvent: failed to write new user mode list to userprofile.xml!\n");
        return;
    }
    Msg::CUserModeUpdatedEvent event;
    if (activated)
        event.userMode = *activated;
    else if (m_UserModes.GetCount() > 0)
        event.userMode = *m_UserModes.GetAt(0);
    Post(event);
}

bool CLocalDataAdaptor::StoreReportedAddresses(const char* name)
{
    if (WriteUserAddresses())
        return true;
    Log()->LogError(Utils::LOG_CAT_LOCALDATA, "%s: failed to write new user address list to addresses.xml!\n", name);
    return false;
}

void CLocalDataAdaptor::OnUserAddressListEvent(const CUserAddress& address)
{
    LogEvent("UserAddressListEvent");
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    ReplaceById(m_addresses, address);
    if (!StoreReportedAddresses("UserAddressListEvent"))
        return;
    Msg::CUserAddressListEvent event;
    event.userAddresses = m_addresses;
    Post(event);
}

void CLocalDataAdaptor::OnUserAddressAddedEvent(const CUserAddress& address)
{
    LogEvent("UserAddressAddedEvent");
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    // Kept, so that what is announced as added is stored.
    if (!ReplaceById(m_addresses, address))
        m_addresses.Add(address);
    if (!StoreReportedAddresses("UserAddressAddedEvent"))
        return;
    Msg::CUserAddressAddedEvent event;
    event.userAddress = address;
    Post(event);
}

void CLocalDataAdaptor::OnUserAddressUpdatedEvent(const CUserAddress& address)
{
    LogEvent("UserAddressUpdatedEvent");
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    ReplaceById(m_addresses, address);
    if (!StoreReportedAddresses("UserAddressUpdatedEvent"))
        return;
    Msg::CUserAddressUpdatedEvent event;
    event.userAddress = address;
    Post(event);
}

void CLocalDataAdaptor::OnUserAddressDeletedEvent(const CUserAddress& address)
{
    LogEvent("UserAddressDeletedEvent");
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    for (unsigned i = 0; i < m_addresses.GetCount(); ++i) {
        if (m_addresses.GetAt(static_cast<int>(i))->id == address.id) {
            m_addresses.RemoveAt(static_cast<int>(i));
            break;
        }
    }
    if (!StoreReportedAddresses("UserAddressDeletedEvent"))
        return;
    Msg::CUserAddressDeletedEvent event;
    event.userAddressId = address.id;
    Post(event);
}
