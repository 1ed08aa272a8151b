#pragma once
// The local data adaptor's user modes, user addresses and directory-server
// settings, as the configuration manager's requests reach them. The adaptor
// of source eCONFIG_XML implements both interfaces; each operation changes
// the in-memory list and writes its file at once. Results: 0 success,
// 1 failed, 8 not found.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/DirectoryRecords.h"
#include "core/data/UserProfileRecords.h"

#include <cstdint>

namespace Config {

class IUserProfileStore {
public:
    virtual ~IUserProfileStore() = default;
    virtual int GetUserModeById(const Utils::CStringW& modeId, CUserMode& mode) = 0;
    virtual int GetUserModes(Utils::CArray<CUserMode>& modes) = 0;
    virtual int UpdateUserMode(const CUserMode& mode) = 0;
    virtual int ActivateUserMode(const Utils::CStringW& modeId) = 0;
    virtual int SetOutgoingCallSettings(int32_t stationMode, const Utils::CStringW& stationClient,
                                        const Utils::CStringW& stationAddress) = 0;
    virtual int GetAllUserAddresses(Utils::CArray<CUserAddress>& addresses) = 0;
    // An empty id is given a new one, written back into the record.
    virtual int AddUserAddress(CUserAddress& address) = 0;
    virtual int UpdateUserAddress(const CUserAddress& address) = 0;
    virtual int RemoveUserAddress(const Utils::CStringW& addressId) = 0;
    virtual int RemoveUserAddressFromAllDevices(const Utils::CStringW& addressId) = 0;
    virtual int AddUserAddressToDevice(const Utils::CStringW& addressId, const Utils::CStringW& deviceId) = 0;
    virtual int AddDeviceForUserMode(const Utils::CStringW& modeId, const Utils::CStringW& description,
                                     const Utils::CStringW& label, const Utils::CStringW& type,
                                     const Utils::CStringW& state) = 0;
    virtual int AddTelephonyDeviceAddressForUserMode(const Utils::CStringW& addressId, const Utils::CStringW& modeId,
                                                     const Utils::CStringW& deviceState) = 0;
};

class IDirServerSettingsStore {
public:
    virtual ~IDirServerSettingsStore() = default;
    // A negative id asks for the current server.
    virtual int GetDirServerSettings(CSearchDirectory& directory) = 0;
    virtual int GetAllDirServerSettings(CSearchDirectorySettings& settings) = 0;
    // The new id is written back into the record.
    virtual int AddDirServerSettings(CSearchDirectory& directory) = 0;
    virtual int ChangeDirServerSettings(CSearchDirectory& directory) = 0;
    virtual int DeleteDirServerSettings(int32_t id) = 0;
};

} // namespace Config
