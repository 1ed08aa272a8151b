#pragma once
// A configuration manager for tests: initialised from a small parameter
// document (the rows the manager's operations name, filler rows elsewhere),
// recording the change announcements and auto-save armings it makes.
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

#include "MasterTableTesting.h"

#include <map>
#include <string>
#include <vector>

namespace ConfigurationManagerTesting {

namespace Param = Config::Param;
using MasterTableTesting::Cells;
using MasterTableTesting::IntegerType;
using MasterTableTesting::Row;
using MasterTableTesting::SelectType;
using MasterTableTesting::TextType;

inline Row TextRow(const std::wstring& name, const std::wstring& def = L"")
{
    Row row;
    row.name = name;
    row.type = TextType(name, def);
    return row;
}

inline Row IntegerRow(const std::wstring& name, int min, int max, int def, const std::wstring& action = L"none")
{
    Row row;
    row.name = name;
    row.type = IntegerType(name, std::to_wstring(min), std::to_wstring(max), std::to_wstring(def));
    row.action = action;
    return row;
}

// Numbers of the test document's own rows.
enum : int {
    kTextLetters = 10,    // text "abc"
    kBoolRange = 11,      // integer 0 to 1
    kSmallRange = 12,     // integer 0 to 2
    kSelect = 13,         // select 0, 1, 2
    kUserPref = 14,       // user-preference text, default "d14"
    kSecure = 15,         // secure text
    kNoRange = 16,        // select without options
    kInternalOnly = 17,   // text only the default and internal sources may set
    kLogoff = 18,         // integer 0 to 9, logoff
    kUserPrefInt = 19,    // user-preference integer 0 to 9, default 3
    kCount = 700,
};

inline std::map<int, Row> ManagerRows()
{
    std::map<int, Row> rows;
    rows[Param::SignalingProtocolAllocation] = IntegerRow(L"SignalingProtocolAllocation", 0, 2, 0, L"reboot");
    rows[Param::PhoneModelIdentifierComplete] = TextRow(L"PhoneModelIdentifierComplete");
    rows[Param::PhoneSerialNumber] = TextRow(L"PhoneSerialNumber");
    rows[kTextLetters] = TextRow(L"Letters", L"abc");
    rows[kBoolRange] = IntegerRow(L"BoolRange", 0, 1, 1);
    rows[kSmallRange] = IntegerRow(L"SmallRange", 0, 2, 2);
    rows[kSelect].name = L"Select";
    rows[kSelect].type = SelectType(L"SELECT", L"0", {L"0", L"1", L"2"});
    rows[kUserPref] = TextRow(L"UserPref", L"d14");
    rows[kUserPref].trueCategories = {L"userPreference"};
    rows[kSecure] = TextRow(L"StationSecret");
    rows[kSecure].secure = true;
    rows[kNoRange].name = L"NoRange";
    rows[kNoRange].type = SelectType(L"NORANGE", L"0", {});
    rows[kInternalOnly] = TextRow(L"InternalOnly");
    rows[kInternalOnly].cells = {{L"default", L"0"}, {L"internalSWproc", L"7"}};
    rows[kLogoff] = IntegerRow(L"LogoffBound", 0, 9, 0, L"logoff");
    rows[kUserPrefInt] = IntegerRow(L"UserPrefInt", 0, 9, 3);
    rows[kUserPrefInt].trueCategories = {L"userPreference"};
    rows[Param::EnableVideo] = IntegerRow(L"EnableVideo", 0, 1, 0);
    rows[Param::PersonalLabels] = TextRow(L"PersonalLabels");
    rows[Param::Skins] = TextRow(L"Skins");
    rows[Param::CurrentSkin] = TextRow(L"CurrentSkin");
    rows[Param::CurrentSkin].cells = {{L"default", L"0"}, {L"QPR", L"8"}, {L"internalSWproc", L"7"}};
    rows[Param::Logos] = TextRow(L"Logos");
    rows[Param::CurrentLogo] = TextRow(L"CurrentLogo");
    rows[Param::OffsetToGmtTime] = TextRow(L"OffsetToGmtTime");
    rows[Param::UserOverridePorts] = IntegerRow(L"UserOverridePorts", 0, 1, 0);
    rows[Param::UserOverridePortLow] = IntegerRow(L"UserOverridePortLow", 1024, 65535, 5000);
    rows[Param::UserOverridePortRange] = IntegerRow(L"UserOverridePortRange", 1, 65535, 1000);
    rows[Param::Ethernet1InterfaceStatus] = IntegerRow(L"Ethernet1InterfaceStatus", 0, 6, 1);
    rows[Param::VideoRtpPortLow] = IntegerRow(L"VideoRtpPortLow", 0, 65535, 0);
    rows[Param::VideoRtpPortRange] = IntegerRow(L"VideoRtpPortRange", 0, 65535, 0);
    rows[Param::ApplicationNameToExecute] = TextRow(L"ApplicationNameToExecute");
    rows[Param::JavaScriptVersion] = TextRow(L"JavaScriptVersion");
    const Cells sipCells = {{L"default", L"0"}, {L"configXML", L"6"}, {L"DHCP", L"3"}, {L"LLDP", L"1"},
                            {L"settingsFile", L"4"}, {L"QPR", L"5"}, {L"internalSWproc", L"9"}};
    rows[Param::SipControllerList] = TextRow(L"SipControllerList");
    rows[Param::SipControllerList].cells = sipCells;
    rows[Param::PermSipControllerList] = TextRow(L"PermSipControllerList");
    rows[Param::PermSipControllerList].cells = sipCells;
    rows[Param::EmergencyNumber] = TextRow(L"EmergencyNumber");
    rows[Param::MoreEmergencyNumbers] = TextRow(L"MoreEmergencyNumbers");
    rows[Param::EnableSRTP] = IntegerRow(L"EnableSRTP", 0, 1, 0);
    rows[Param::MediaEncryptionParameters] = TextRow(L"MediaEncryptionParameters", L"9");
    rows[Param::TrustCerts] = TextRow(L"TrustCerts");
    rows[Param::LLDPTransmitContent] = TextRow(L"LLDPTransmitContent");
    rows[Param::SessionMaxBitRate] = IntegerRow(L"SessionMaxBitRate", 0, 8192, 64);
    rows[Param::UserSessionMaxBitRate] = IntegerRow(L"UserSessionMaxBitRate", 0, 8192, 0);
    rows[Param::RtpPortLow] = IntegerRow(L"RtpPortLow", 1024, 65503, 2048);
    rows[Param::RtpPortRange] = IntegerRow(L"RtpPortRange", 32, 64511, 40);
    rows[Param::SigPortLow] = IntegerRow(L"SigPortLow", 1024, 65503, 1024);
    rows[Param::SigPortRange] = IntegerRow(L"SigPortRange", 32, 64511, 64511);
    rows[Param::SupportGigabit] = IntegerRow(L"SupportGigabit", 0, 1, 0);
    rows[Param::SipUserAccount] = TextRow(L"SipUserAccount");
    rows[Param::AdminUserPassword] = TextRow(L"AdminUserPassword");
    rows[Param::LongFormUserId] = TextRow(L"LongFormUserId");
    rows[Param::ShortFormUserId] = TextRow(L"ShortFormUserId");
    rows[Param::UserEnableVideo] = IntegerRow(L"UserEnableVideo", 0, 1, 0);
    rows[Param::EnableVyrnPortal] = IntegerRow(L"EnableVyrnPortal", 0, 1, 0);
    rows[Param::UserEnableVyrnPortal] = IntegerRow(L"UserEnableVyrnPortal", 0, 1, 0);
    return rows;
}

inline std::wstring ManagerDocument() { return MasterTableTesting::Document(kCount, ManagerRows()); }

// A manager that records what it announces and when it arms the auto-save
// timer, and lets a test set the login state and access control.
class TestManager : public Config::CConfigurationManager {
public:
    bool Initialize(Config::IFeatureConfiguration* features = nullptr)
    {
        return InitializeFromSpecification(ManagerDocument().c_str(), 0, features);
    }

    void TrackUpdateEventCategories(int32_t number) override { announced.push_back(number); }
    void ArmAutoSaveTimer() override { ++autoSaveArmed; }

    // As the completed start-up (reboot) and the login handling (logoff) do.
    void StartTracking(int action) { m_masterTable.StartActionTracking(action); }
    void SetRegistered(bool registered) { m_registered = registered; }
    void SetSameUserLogin(bool same) { m_sameUserLogin = same; }
    CAccessControlSettings& AccessControl() { return m_accessControl; }

    // The value in force, respectively the newest value, as text.
    std::wstring Value(int number) { return GetStringValue(number, L"<none>").GetString(); }
    std::wstring Pending(int number) { return GetPendingStringValue(number, L"<none>").GetString(); }

    std::vector<int32_t> announced;
    int autoSaveArmed = 0;
};

// A data adaptor of one source that records what the manager asks of it.
class FakeAdaptor : public IConfigDataAdaptor,
                    public Config::IScriptFileStore,
                    public Config::IPhoneFeatureLabelSource {
public:
    explicit FakeAdaptor(Config::etDataSource source, bool initialized = true)
        : m_source(source), m_initialized(initialized)
    {
    }

    Config::etDataSource GetDataSource() const override { return m_source; }
    bool IsInitialized() const override { return m_initialized; }
    void ExcludeFromSave(int32_t number) override { excluded.push_back(number); }
    void IncludeInSave(int32_t number) override { included.push_back(number); }
    int RemoveScriptFiles() override
    {
        ++scriptFilesRemoved;
        return 0;
    }
    int UpdatePhoneFeatureLabels() override
    {
        ++labelUpdates;
        return 0;
    }

    std::vector<int32_t> excluded;
    std::vector<int32_t> included;
    int scriptFilesRemoved = 0;
    int labelUpdates = 0;

private:
    Config::etDataSource m_source;
    bool m_initialized;
};

// Builds adaptor data from (name, value) pairs.
inline CConfigData AdaptorData(const std::vector<std::pair<std::wstring, std::wstring>>& pairs)
{
    CConfigData data;
    for (const auto& pair : pairs) {
        CStringParameter parameter;
        parameter.name = pair.first.c_str();
        parameter.value = pair.second.c_str();
        data.parameters.Add(parameter);
    }
    return data;
}

} // namespace ConfigurationManagerTesting
