// The user modes with their devices (userprofile.xml) and the user
// addresses (addresses.xml). Each change writes its whole file; the result
// is 0 when the file was written, else 1.
#include "adaptor/data/local/LocalDataAdaptor.h"

#include "adaptor/data/local/LocalRecordLookup.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cwchar>

namespace {

using LocalData::FindById;
using Utils::Log;

// An address id as a number: decimal, or hexadecimal after "0x"; -1 for
// anything else.
int64_t AddressIdNumber(const Utils::CStringW& id)
{
    const wchar_t* text = id.GetString();
    int base = 10;
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text += 2;
    }
    if (*text == L'\0')
        return -1;
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text, &end, base);
    return (end && *end == L'\0' && value >= 0) ? value : -1;
}

Utils::CStringW Decimal(int64_t value) { return Utils::CStringW(std::to_wstring(value).c_str()); }

} // namespace

void CLocalDataAdaptor::CreateBuiltInModes()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    const struct {
        const wchar_t* id;
        const wchar_t* type;
        const wchar_t* label;
        bool active;
    } builtIn[] = {{L"1", L"h", L"home mode", false},
                   {L"2", L"o", L"office mode", true},
                   {L"3", L"m", L"mobile mode", false},
                   {L"4", L"t", L"travel mode", false}};
    for (const auto& entry : builtIn) {
        CUserMode mode;
        mode.id = entry.id;
        mode.modeType = entry.type;
        mode.label = entry.label;
        mode.builtin = true;
        mode.active = entry.active;
        m_UserModes.Add(mode);
    }
}

int CLocalDataAdaptor::GetUserModeById(const Utils::CStringW& modeId, CUserMode& mode)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (m_UserModes.GetCount() == 0)
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "GetUserModeById: m_UserModes is not populated\n");
    if (const CUserMode* found = FindById(m_UserModes, modeId)) {
        mode = *found;
        return 0;
    }
    Log()->LogError(Utils::LOG_CAT_LOCALDATA, "GetUserModeById: return FAILED\n");
    return 1;
}

int CLocalDataAdaptor::GetUserModes(Utils::CArray<CUserMode>& modes)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    modes = m_UserModes;
    return 0;
}

int CLocalDataAdaptor::GetUserModeList(Utils::CArray<CUserMode>& modes, int, int)
{
    return GetUserModes(modes);
}

int CLocalDataAdaptor::ReportUserModeList(const Utils::CArray<CUserMode>* modes)
{
    OnUserModeListEvent(modes);
    return 0;
}

void CLocalDataAdaptor::AddUserProfileDataObserver(IUserProfileDataObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (observer && !Utils::Contains(m_profileObservers, observer))
        m_profileObservers.Add(observer);
}

void CLocalDataAdaptor::RemoveUserProfileDataObserver(IUserProfileDataObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    m_profileObservers.RemoveValue(observer);
}

int CLocalDataAdaptor::AddUserMode(const CUserMode& mode)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    m_UserModes.Add(mode);
    return WriteUserModes() ? 0 : 1;
}

int CLocalDataAdaptor::UpdateUserMode(const CUserMode& mode)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    bool matched = false;
    for (unsigned i = 0; i < m_UserModes.GetCount(); ++i) {
        CUserMode& held = *m_UserModes.GetAt(static_cast<int>(i));
        if (held.id != mode.id)
            continue;
        held.label = mode.label;
        held.note = mode.note;
        held.primaryStationMode = mode.primaryStationMode;
        held.primaryStationClient = mode.primaryStationClient;
        held.primaryStationAddress = mode.primaryStationAddress;
        matched = true;
    }
    if (!matched) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, L"UpdateUserMode: failed to find sModeId (%ls)!\n",
                        mode.id.GetString());
        return 1;
    }
    return WriteUserModes() ? 0 : 1;
}

int CLocalDataAdaptor::ActivateUserMode(const Utils::CStringW& modeId)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    bool matched = false;
    for (unsigned i = 0; i < m_UserModes.GetCount(); ++i) {
        CUserMode& held = *m_UserModes.GetAt(static_cast<int>(i));
        held.active = held.id == modeId;
        matched = matched || held.active;
    }
    if (!matched) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, L"ActivateUserMode: failed to find sModeId (%ls)!\n",
                        modeId.GetString());
        return 1;
    }
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "ActivateUserMode: failed to write activated mode to userprofile.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::SetOutgoingCallSettings(int32_t stationMode, const Utils::CStringW& stationClient,
                                               const Utils::CStringW& stationAddress)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    bool matched = false;
    for (unsigned i = 0; i < m_UserModes.GetCount(); ++i) {
        CUserMode& held = *m_UserModes.GetAt(static_cast<int>(i));
        if (!held.active)
            continue;
        held.primaryStationMode = stationMode;
        held.primaryStationClient = stationClient;
        held.primaryStationAddress = stationAddress;
        matched = true;
    }
    if (!matched) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "SetOutgoingCallSettings: failed to find active mode!\n");
        return 1;
    }
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "SetOutgoingCallSettings: failed to write new outgoing call settings to userprofile.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::GetAllUserAddresses(Utils::CArray<CUserAddress>& addresses)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    addresses = m_addresses;
    return 0;
}

int CLocalDataAdaptor::GetUserAddressList(Utils::CArray<CUserAddress>& addresses, int, int)
{
    return GetAllUserAddresses(addresses);
}

int CLocalDataAdaptor::GetUserAddressById(const Utils::CStringW& addressId, CUserAddress& address)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (const CUserAddress* found = FindById(m_addresses, addressId)) {
        address = *found;
        return 0;
    }
    Log()->LogError(Utils::LOG_CAT_LOCALDATA, L"GetUserAddressById: failed to find address id (%ls) in local data\n",
                    addressId.GetString());
    return 1;
}

Utils::CStringW CLocalDataAdaptor::NewAddressId()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    int64_t candidate = m_nextAddressId;
    for (unsigned i = 0; i < m_addresses.GetCount(); ++i) {
        if (AddressIdNumber(m_addresses.GetAt(static_cast<int>(i))->id) == candidate) {
            ++candidate;
            i = static_cast<unsigned>(-1);  // walk again from the first entry
        }
    }
    m_nextAddressId = static_cast<int32_t>(candidate + 1);
    return Decimal(candidate);
}

int CLocalDataAdaptor::AddUserAddress(CUserAddress& address)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (address.id.IsEmpty())
        address.id = NewAddressId();
    CUserAddress* same = nullptr;
    for (unsigned i = 0; i < m_addresses.GetCount() && !same; ++i) {
        if (m_addresses.GetAt(static_cast<int>(i))->addressString == address.addressString)
            same = m_addresses.GetAt(static_cast<int>(i));
    }
    if (same)
        *same = address;
    else
        m_addresses.Add(address);
    if (!WriteUserAddresses()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "AddUserAddress: failed to write new user address list to addresses.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::UpdateUserAddress(const CUserAddress& address)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (CUserAddress* held = FindById(m_addresses, address.id))
        *held = address;
    else
        m_addresses.Add(address);
    if (!WriteUserAddresses()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "UpdateUserAddress: failed to write new user address list to addresses.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::RemoveUserAddress(const Utils::CStringW& addressId)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    for (unsigned i = 0; i < m_addresses.GetCount(); ++i) {
        if (m_addresses.GetAt(static_cast<int>(i))->id == addressId) {
            m_addresses.RemoveAt(static_cast<int>(i));
            break;
        }
    }
    if (!WriteUserAddresses()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "RemoveUserAddress: failed to write new user address list to addresses.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::RemoveAllUserAddresses()
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    m_addresses.DeleteAll();
    if (!WriteUserAddresses()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "RemoveAllUserAddresses: failed to write new user address list to addresses.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::RemoveUserAddressFromAllDevices(const Utils::CStringW& addressId)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    bool found = false;
    for (unsigned m = 0; m < m_UserModes.GetCount(); ++m) {
        CUserMode& mode = *m_UserModes.GetAt(static_cast<int>(m));
        for (unsigned d = 0; d < mode.devices.GetCount(); ++d) {
            Utils::CArray<CUserAddress>& held = mode.devices.GetAt(static_cast<int>(d))->addresses;
            for (unsigned a = 0; a < held.GetCount();) {
                if (held.GetAt(static_cast<int>(a))->id == addressId) {
                    held.RemoveAt(static_cast<int>(a));
                    found = true;
                } else {
                    ++a;
                }
            }
        }
    }
    if (!found)
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "RemoveUserAddressFromAllDevices: failed to find this address assigned to any devices!\n");
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "RemoveUserAddressFromAllDevices: failed to write userprofile.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::AddUserAddressToDevice(const Utils::CStringW& addressId, const Utils::CStringW& deviceId)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    CUserAddress address;
    if (const CUserAddress* found = FindById(m_addresses, addressId)) {
        address = *found;
    } else {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        L"AddUserAddressToDevice: failed to find address id (%ls) in local data\n",
                        addressId.GetString());
        return 1;
    }
    bool matched = false;
    for (unsigned m = 0; m < m_UserModes.GetCount(); ++m) {
        if (CUserDevice* device = FindById(m_UserModes.GetAt(static_cast<int>(m))->devices, deviceId)) {
            device->addresses.Add(address);
            matched = true;
        }
    }
    if (!matched) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        L"AddUserAddressToDevice: failed to find device id (%ls) in local data\n",
                        deviceId.GetString());
        return 1;
    }
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "AddUserAddressToDevice: failed to write updated device to userprofile.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::AddDeviceForUserMode(const Utils::CStringW& modeId, const Utils::CStringW& description,
                                            const Utils::CStringW& label, const Utils::CStringW& type,
                                            const Utils::CStringW& state)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    CUserMode* mode = FindById(m_UserModes, modeId);
    if (!mode) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, L"AddDeviceForUserMode: failed to find mode id (%ls) in local data\n",
                        modeId.GetString());
        return 1;
    }
    CUserDevice device;
    device.id = Decimal(mode->devices.GetCount() + 1);
    device.description = description;
    device.label = label;
    device.type = type;
    device.state = state;
    mode->devices.Add(device);
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "AddDeviceForUserMode: failed to write updated mode to userprofile.xml!\n");
        return 1;
    }
    return 0;
}

int CLocalDataAdaptor::GetDevicesForUserAddress(const Utils::CStringW& addressId, Utils::CArray<CUserDevice>& devices)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    for (unsigned m = 0; m < m_UserModes.GetCount(); ++m) {
        const CUserMode& mode = *m_UserModes.GetAt(static_cast<int>(m));
        for (unsigned d = 0; d < mode.devices.GetCount(); ++d) {
            const CUserDevice& device = *mode.devices.GetAt(static_cast<int>(d));
            for (unsigned a = 0; a < device.addresses.GetCount(); ++a) {
                if (device.addresses.GetAt(static_cast<int>(a))->id == addressId)
                    devices.Add(device);
            }
        }
    }
    return 0;
}

int CLocalDataAdaptor::GetDeviceByTypeForUserMode(const Utils::CStringW& type, const Utils::CStringW& modeId,
                                                  CUserDevice& device)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    if (m_UserModes.GetCount() == 0)
        Log()->LogError(Utils::LOG_CAT_LOCALDATA, "GetDeviceByTypeForUserMode: m_UserModes is not populated\n");
    for (unsigned m = 0; m < m_UserModes.GetCount(); ++m) {
        const CUserMode& mode = *m_UserModes.GetAt(static_cast<int>(m));
        if (mode.id != modeId)
            continue;
        for (unsigned d = 0; d < mode.devices.GetCount(); ++d) {
            if (mode.devices.GetAt(static_cast<int>(d))->type == type) {
                device = *mode.devices.GetAt(static_cast<int>(d));
                return 0;
            }
        }
    }
    Log()->LogError(Utils::LOG_CAT_LOCALDATA, "GetDeviceByTypeForUserMode: return FAILED \n");
    return 1;
}

int CLocalDataAdaptor::AddTelephonyDeviceAddressForUserMode(const Utils::CStringW& addressId,
                                                            const Utils::CStringW& modeId,
                                                            const Utils::CStringW& deviceState)
{
    std::lock_guard<std::recursive_mutex> lists(m_listMutex);
    CUserMode* mode = FindById(m_UserModes, modeId);
    if (!mode) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        L"AddTelephonyDeviceAddressForUserMode: failed to find mode id (%ls) in local data\n",
                        modeId.GetString());
        return 1;
    }
    CUserDevice* telecommuter = nullptr;
    for (unsigned d = 0; d < mode->devices.GetCount() && !telecommuter; ++d) {
        if (mode->devices.GetAt(static_cast<int>(d))->type == L"t")
            telecommuter = mode->devices.GetAt(static_cast<int>(d));
    }
    if (addressId.IsEmpty() && deviceState == L"t") {
        Log()->LogError(
            Utils::LOG_CAT_LOCALDATA,
            "AddTelephonyDeviceAddressForUserMode: addressId was not specified for a telecommuter device\n");
        return 1;
    }
    CUserAddress address;
    if (!addressId.IsEmpty() && GetUserAddressById(addressId, address) != 0) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        L"AddTelephonyDeviceAddressForUserMode: failed to find address id (%ls) in local data\n",
                        addressId.GetString());
        return 1;
    }
    if (!telecommuter) {
        CUserDevice device;
        device.id = Decimal(mode->devices.GetCount() + 1);
        device.type = L"t";
        telecommuter = mode->devices.Add(device);
    }
    telecommuter->label.Empty();
    telecommuter->description.Empty();
    telecommuter->state = deviceState;
    telecommuter->addresses.DeleteAll();
    if (!addressId.IsEmpty())
        telecommuter->addresses.Add(address);
    if (!WriteUserModes()) {
        Log()->LogError(Utils::LOG_CAT_LOCALDATA,
                        "AddTelephonyDeviceAddressForUserMode: failed to write userprofile.xml!\n");
        return 1;
    }
    return 0;
}
