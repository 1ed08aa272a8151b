#pragma once
// CLocalDataAdaptor: the endpoint data kept on the local disk, in the
// application data folder: config.xml with its backup config_bak.xml (the
// "configXML" configuration source), contacts.xml (the local contacts, a
// contact source of the contact manager), userprofile.xml (user modes with
// their devices), addresses.xml (user addresses) and dirserver.xml
// (directory servers).
//
// Configuration reads and writes run on the adaptor's threads "tReader" and
// "tWriter" and report to the configuration observer; while either runs the
// adaptor is busy and both starts answer 2. The user-mode, address and
// directory operations run on the caller's thread and write their file at
// once; the lists are guarded against the reader and writer threads. Every
// file is replaced in one step, so a failed write leaves the
// old file; a damaged file is set aside (renamed and kept), never silently
// replaced by an empty one.
#include "adaptor/data/local/UserModeObserver.h"
#include "adaptor/data/local/UserProfileDataAdaptor.h"
#include "core/base/Array.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/ConfigRecords.h"
#include "core/data/DirectoryRecords.h"
#include "core/data/UserProfileRecords.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/config/LocalDataStore.h"
#include "manager/contact/IContactDataAdaptor.h"

#include <atomic>
#include <mutex>

class CLocalDataAdaptor : public Config::CConfigDataAdaptorBase,
                          public Config::IUserProfileStore,
                          public Config::IDirServerSettingsStore,
                          public IContactDataAdaptor,
                          public IUserProfileDataAdaptor,
                          public Control::IWJPUserModeObserver {
public:
    static constexpr int kThreadPriority = 210;
    // What this contact source holds at most.
    static constexpr int32_t kMaxContacts = 250;
    static constexpr int32_t kMaxContactNumbers = 6;

    // The folder ends with "/"; the files lie directly in it.
    explicit CLocalDataAdaptor(const Utils::CStringW& folder);
    ~CLocalDataAdaptor() override;
    CLocalDataAdaptor(const CLocalDataAdaptor&) = delete;
    CLocalDataAdaptor& operator=(const CLocalDataAdaptor&) = delete;

    // Checks config.xml against its backup: a good file refreshes the
    // backup, a damaged one is restored from a good backup. False when
    // neither is usable: the configuration is lost (both are set aside).
    bool ReadFile();

    // --- configuration source ------------------------------------------------
    int StartConfigDataRead() override;
    int StartConfigDataWrite(const CConfigData& data) override;
    void SetConfigDataObserver(IConfigDataObserver* observer) override { m_observer = observer; }
    void ClearConfigDataObserver(IConfigDataObserver*) override { m_observer = nullptr; }
    bool IsBusy() override;
    // The save filter's exclude list (the same list as ExcludeFromSave and
    // IncludeInSave change).
    void AddExcludedParameter(int32_t number) { ExcludeFromSave(number); }
    void RemoveExcludedParameter(int32_t number) { IncludeInSave(number); }

    // --- user modes and addresses (LocalUserProfile.cpp) ---------------------
    // Hands the argument to OnUserModeListEvent; 0.
    int ReportUserModeList(const Utils::CArray<CUserMode>* modes);
    int GetUserModeById(const Utils::CStringW& modeId, CUserMode& mode) override;
    int GetUserModes(Utils::CArray<CUserMode>& modes) override;
    int AddUserMode(const CUserMode& mode);
    int UpdateUserMode(const CUserMode& mode) override;
    int ActivateUserMode(const Utils::CStringW& modeId) override;
    int SetOutgoingCallSettings(int32_t stationMode, const Utils::CStringW& stationClient,
                                const Utils::CStringW& stationAddress) override;
    int GetAllUserAddresses(Utils::CArray<CUserAddress>& addresses) override;
    // The same copy as GetAllUserAddresses; first and count are not used.
    int GetUserAddressList(Utils::CArray<CUserAddress>& addresses, int first, int count);
    int GetUserAddressById(const Utils::CStringW& addressId, CUserAddress& address);
    int AddUserAddress(CUserAddress& address) override;
    int UpdateUserAddress(const CUserAddress& address) override;
    int RemoveUserAddress(const Utils::CStringW& addressId) override;
    int RemoveAllUserAddresses();
    int RemoveUserAddressFromAllDevices(const Utils::CStringW& addressId) override;
    int AddUserAddressToDevice(const Utils::CStringW& addressId, const Utils::CStringW& deviceId) override;
    int AddDeviceForUserMode(const Utils::CStringW& modeId, const Utils::CStringW& description,
                             const Utils::CStringW& label, const Utils::CStringW& type,
                             const Utils::CStringW& state) override;
    int GetDevicesForUserAddress(const Utils::CStringW& addressId, Utils::CArray<CUserDevice>& devices);
    int GetDeviceByTypeForUserMode(const Utils::CStringW& type, const Utils::CStringW& modeId, CUserDevice& device);
    int AddTelephonyDeviceAddressForUserMode(const Utils::CStringW& addressId, const Utils::CStringW& modeId,
                                             const Utils::CStringW& deviceState) override;

    // --- IUserProfileDataAdaptor (LocalUserProfile.cpp) ----------------------
    // The same copy as GetUserModes. The observers are kept, never called:
    // the modes change only through the operations above.
    int GetUserModeList(Utils::CArray<CUserMode>& modes, int first, int count) override;
    void AddUserProfileDataObserver(IUserProfileDataObserver* observer) override;
    void RemoveUserProfileDataObserver(IUserProfileDataObserver* observer) override;

    // --- local contacts, contacts.xml (LocalContacts.cpp) -------------------
    // Every operation works on the list held here and writes the whole file:
    // 0 when written (or, for GetContacts, read or absent), else 1.
    // GetContacts reads the file into the caller's list (entries replaced in
    // place, further ones appended; first and count are not used) and holds
    // a copy; a file that is not a contact list is set aside (kept, logged)
    // and answered 1. Ids are unique: AddContact gives the next free one (1 after
    // DeleteAllContacts). Contacts are matched by id, never by URI: so
    // DeleteContact answers 1 and the searches 5 (not supported).
    int GetContacts(Utils::CArray<CContact>& contacts, int first, int count) override;
    int AddContact(CContact& contact) override;
    int UpdateContact(CContact& contact, const Utils::CStringW& cachedUri) override;
    int DeleteContact(const Utils::CStringW& uri) override;
    int DeleteContactById(int32_t id);
    int DeleteAllContacts() override;
    int SearchContacts(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count,
                       int first) override;
    int SearchUser(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count, int first) override;
    void GetContactDataRules(CContactDataRules& rules) override;
    // Kept (null and duplicates ignored), never called: the list changes
    // only through these operations.
    void AddContactDataObserver(IContactDataObserver* observer) override;
    void RemoveContactDataObserver(IContactDataObserver* observer) override;

    // --- reported user-mode and address changes (LocalUserModeEvents.cpp) ---
    // Each is stored, its file written and, once written, announced on the
    // bus (a mode list, an updated mode, the address list, an added,
    // updated or deleted address); a failed write is logged and announces
    // nothing. A reported mode list or activated mode is only logged.
    void OnUserModeListEvent(const Utils::CArray<CUserMode>* modes) override;
    void OnUserModeActivatedEvent(const CUserMode* mode) override;
    void OnUserModeSettingsListEvent(const Utils::CArray<CUserMode>& modes) override;
    void OnUserModeUpdatedEvent(const CUserMode& mode) override;
    void OnUserModeSettingsUpdatedEvent(const CUserMode& mode) override;
    void OnUserModeSettingsActivatedEvent(const Control::CUserModeSettings& settings) override;
    void OnUserAddressListEvent(const CUserAddress& address) override;
    void OnUserAddressAddedEvent(const CUserAddress& address) override;
    void OnUserAddressUpdatedEvent(const CUserAddress& address) override;
    void OnUserAddressDeletedEvent(const CUserAddress& address) override;

    // --- directory servers (LocalDirServer.cpp) ------------------------------
    int GetDirServerSettings(CSearchDirectory& directory) override;
    int GetAllDirServerSettings(CSearchDirectorySettings& settings) override;
    int AddDirServerSettings(CSearchDirectory& directory) override;
    int ChangeDirServerSettings(CSearchDirectory& directory) override;
    int DeleteDirServerSettings(int32_t id) override;

    const Utils::CStringW& GetFolder() const { return m_folder; }

private:
    static int ReaderRoutine(void* self);
    static int WriterRoutine(void* self);
    int Reader();
    int Writer();
    // Reads a list file into its list; a missing file is created empty, a
    // damaged one set aside first. False when the file can be neither read
    // nor created.
    template <class Parse>
    bool ReadListFile(const Utils::CStringW& path, Parse parse);
    bool WriteContacts();
    void StoreReportedMode(const CUserMode& mode, const char* name);
    bool StoreReportedAddresses(const char* name);
    int32_t NextContactId();
    bool WriteUserModes();
    bool WriteUserAddresses();
    bool WriteDirServerSettings();
    bool ReadDirServerSettings();
    void CreateBuiltInModes();
    Utils::CStringW NewAddressId();

    Utils::CStringW m_folder;
    Utils::CStringW m_configPath;
    Utils::CStringW m_backupPath;
    Utils::CStringW m_contactsPath;
    Utils::CStringW m_userProfilePath;
    Utils::CStringW m_userAddressPath;
    Utils::CStringW m_dirServerSettingsPath;

    std::atomic<IConfigDataObserver*> m_observer{nullptr};
    std::mutex m_startMutex;  // makes the busy test and a start one step
    CConfigData m_configData;
    com::qelto::sip::ZHSyncLock m_fileLock;

    // Guards the lists below (the operations, the reader and the writer).
    std::recursive_mutex m_listMutex;
    Utils::CArray<CContact> m_contacts;
    int32_t m_nextContactId = 1;
    Utils::CArray<IContactDataObserver*> m_contactObservers;
    Utils::CArray<CUserMode> m_UserModes;
    Utils::CArray<CUserAddress> m_addresses;
    Utils::CArray<IUserProfileDataObserver*> m_profileObservers;
    CSearchDirectorySettings m_dirSettings;
    int32_t m_nextAddressId = 1;

    // Last, so that their threads end before the members above go.
    Utils::CThread m_reader;
    Utils::CThread m_writer;
};
