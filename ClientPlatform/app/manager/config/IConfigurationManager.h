#pragma once
// Config::IConfigurationManager: the one configuration interface of the core,
// served by the process-wide Config::CConfigurationManager. The operations
// are listed in their slot order.
//
// Parameters are addressed by number; every value is held as text (booleans
// as "0" and "1", list items joined by ","). "Prefer saved" reads give the
// value kept in force while a change waits for its required action (a
// reboot, or a logoff while registered); reads without it give the newest
// stored value. Results are the configuration result codes (eConfigResult).
// A store through this interface is made for the internal source and wins
// over every other source.
#include "core/base/Array.h"
#include "core/base/HostAddress.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/data/ConfigRecords.h"
#include "core/data/SettingsRecords.h"
#include "manager/config/DataSource.h"
#include "manager/config/ResultCodes.h"
#include "manager/config/SipConfigParameter.h"

#include <cstdint>
#include <vector>

class IConfigDataAdaptor;

namespace Config {

// The system result codes the configuration operations answer with.
enum eConfigResult : int {
    CONFIG_SUCCESS = kResultSuccess,
    CONFIG_FAILED = kResultFailed,
    CONFIG_NOT_FOUND = kResultNotFound,
    CONFIG_NOT_SUPPORTED = kResultNotSupported,
    CONFIG_NOT_INITIALIZED = kResultNotInitialized,
    CONFIG_TYPE_MISMATCH = kResultTypeMismatch,
    CONFIG_INVALID_PERMISSION = kResultInvalidPermission,
};

// One item of a name list value ("name=location").
struct CResourceInfo {
    Utils::CStringW location;
    Utils::CStringW name;

    bool operator==(const CResourceInfo& other) const
    {
        return location == other.location && name == other.name;
    }
};

// The five texts the application hands in at start-up; the manager keeps a
// copy and never reads them.
struct CCredentialRecord { // NOLINT(bugprone-reserved-identifier): __i0 is the compiler's, in the implicit array copy
    static constexpr int kTextCount = 5;
    Utils::CStringW texts[kTextCount];
};

class IConfigurationManager {
public:
    virtual ~IConfigurationManager() = default;

    virtual Utils::CStringW GetCurrentSipController() = 0;
    virtual const Utils::CStringW& GetInstallationPath() = 0;
    virtual void SetInstallationPath(const Utils::CStringW& path) = 0;
    virtual const Utils::CStringW& GetApplicationDataPath() = 0;
    virtual const Utils::CStringW& GetCustomerDataPath() = 0;
    virtual void SetApplicationDataPath(const Utils::CStringW& path) = 0;
    virtual void SetCustomerDataPath(const Utils::CStringW& path) = 0;
    virtual void SetRegistryKeyPath(const Utils::CStringW& path) = 0;
    virtual Utils::CStringW GetProductVersion() = 0;
    virtual Utils::CStringW GetProductName() = 0;
    virtual Utils::CStringW GetSipUserAccount() = 0;
    virtual Utils::CStringW GetSipUserName() = 0;
    virtual Utils::CStringW GetLongFormUserId() = 0;
    virtual Utils::CStringW GetShortFormUserId() = 0;
    virtual int ConnectQprDataAdaptor() = 0;
    virtual bool IsUserBlocked(const Utils::CStringW& user, int32_t accessType) = 0;
    virtual void GetCurrentSkin(CResourceInfo& info) = 0;
    virtual void GetCurrentLogo(CResourceInfo& info) = 0;
    virtual int32_t GetParameterIdByName(const Utils::CStringW& name) = 0;
    virtual Utils::CStringW GetParameterName(int32_t number) = 0;
    virtual Utils::CStringW GetParameterScriptName(int32_t number) = 0;
    // Whether the parameter of that name holds a secret (a secure parameter
    // of the table, or a name that reads like a password or key); a name
    // the table does not know is judged by its words.
    virtual bool IsSecretParameter(const Utils::CStringW& name) = 0;
    virtual int32_t GetIntValue(int32_t number, int32_t defaultValue) = 0;
    virtual int32_t GetPendingIntValue(int32_t number, int32_t defaultValue) = 0;
    virtual bool GetBoolValue(int32_t number, bool defaultValue) = 0;
    virtual bool GetPendingBoolValue(int32_t number, bool defaultValue) = 0;
    virtual Utils::CStringW GetStringValue(int32_t number, const Utils::CStringW& defaultValue) = 0;
    virtual Utils::CStringW GetPendingStringValue(int32_t number, const Utils::CStringW& defaultValue) = 0;
    virtual int GetParameter(const Utils::CStringW& name, int32_t& type, Utils::CStringW& text, int32_t& integer,
                             bool preferSaved) = 0;
    virtual int GetParameterList(int32_t number, Utils::CArray<Utils::CStringW>& list, bool preferSaved) = 0;
    virtual int GetParameter(int32_t number, bool& value, bool preferSaved) = 0;
    virtual int GetParameter(int32_t number, int32_t& value, bool preferSaved) = 0;
    virtual int GetParameter(int32_t number, Utils::CStringW& value, bool preferSaved) = 0;
    virtual int SplitList(const Utils::CStringW& text, Utils::CArray<Utils::CStringW>& list) = 0;
    virtual int GetParameterAggregate(int32_t number, Utils::CArray<Utils::CStringW>& values,
                                      Utils::CArray<etDataSource>& sources) = 0;
    virtual bool GetParameterValueFromSource(int32_t number, etDataSource source, Utils::CStringW& value) = 0;
    virtual int SetBoolParameter(int32_t number, bool value) = 0;
    virtual int SetIntParameter(int32_t number, int32_t value) = 0;
    virtual int SetParameter(int32_t number, const Utils::CStringW& value, bool quiet, bool applyAtOnce) = 0;
    // The binary-to-text form: per byte two characters, 0x10 plus its high
    // four bits, then 0x10 plus its low four bits.
    virtual Utils::CStringW EncodeBinaryValue(const unsigned char* bytes, int count) = 0;
    // The bytes of the first count characters of the text, pair by pair,
    // followed by a NUL byte.
    virtual std::vector<unsigned char> DecodeBinaryValue(const Utils::CStringW& text, int count) = 0;
    virtual Utils::CStringW EncodeBinaryData(const unsigned char* bytes, int count) = 0;
    virtual std::vector<unsigned char> DecodeBinaryData(const Utils::CStringW& text, int count) = 0;
    virtual void ExcludeParameterFromSave(int32_t number) = 0;
    virtual void IncludeParameterInSave(int32_t number) = 0;
    virtual int GetSipParameters(Utils::CArray<CSipConfigParameter>& servers) = 0;
    virtual int GetPermSipParameters(Utils::CArray<CSipConfigParameter>& servers) = 0;
    virtual int GetParameters(Utils::CArray<CParameterById>& parameters, Utils::CArray<int32_t>& results) = 0;
    virtual int GetParameterRange(int32_t number, int32_t& minimum, int32_t& maximum) = 0;
    virtual int32_t GetRequiredAction(int32_t number) = 0;
    virtual etDataSource GetCurrentDataSource(int32_t number) = 0;
    virtual int SetParameters(const Utils::CArray<CParameterById>& parameters, Utils::CArray<int32_t>& results) = 0;
    virtual int GetResourceList(int32_t number, Utils::CArray<CResourceInfo>& list) = 0;
    virtual void RemoveCachedParameter(const CStringParameter& parameter) = 0;
    virtual void RemoveCachedParameterByName(const Utils::CStringW& name) = 0;
    virtual int SetResourceList(int32_t number, const Utils::CArray<CResourceInfo>& list) = 0;
    virtual int GetHostAddressList(int32_t number, Utils::CArray<Utils::CHostAddress>& list) = 0;
    virtual bool HasHostAddress(int32_t number) = 0;
    // Interface kept: a caller of the manager may replace a host address list.
    virtual int SetHostAddressList(int32_t number, const Utils::CArray<Utils::CHostAddress>& list) = 0;
    virtual int GetMediaEncryptionOptions(Utils::CArray<int32_t>& options) = 0;
    virtual bool IsSrtpRequested() = 0;
    virtual bool IsUnencryptedMediaAllowed() = 0;
    virtual Utils::CHostAddress GetHostAddress(int32_t number) = 0;
    virtual int RestoreDefaultParameterValue(int32_t number) = 0;
    virtual int RestoreUserPrefParameterToDefault() = 0;
    virtual int ClearParameterSource(int32_t number, etDataSource source) = 0;
    virtual Utils::CStringW GetProductDescription() = 0;
    virtual Utils::CStringW GetDataPath() = 0;
    virtual void SetDataPath(const Utils::CStringW& path) = 0;
    virtual Utils::CStringW GetLogDirectory() = 0;
    virtual void SetLogDirectory(const Utils::CStringW& path) = 0;
    virtual void SetReservedStartupValue(int32_t value) = 0;
    virtual void SetStartupValue(int32_t value) = 0;
    virtual void SetSipPortOverride(int32_t port) = 0;
    virtual void SetCredentials(const CCredentialRecord& credentials) = 0;
    virtual int32_t GetReservedStartupValue() = 0;
    virtual int32_t GetSipPortOverride() = 0;
    virtual int32_t GetStartupValue() = 0;
    virtual CCredentialRecord GetCredentials() = 0;
    virtual bool GetDefaultValue(int32_t number, Utils::CStringW& value) = 0;
    virtual int32_t GetProcessPriorityClass() = 0;
    virtual Utils::CStringW GetNetworkAdaptorName() = 0;
    virtual Utils::CStringW GetWaveFilesPath() = 0;
    virtual bool IsAudioEnabled() = 0;
    virtual int ClearAllLocalData() = 0;
    virtual bool AddAdaptor(IConfigDataAdaptor* adaptor) = 0;
    virtual IConfigDataAdaptor* GetDataAdaptor(etDataSource source) = 0;
    virtual int UpdatePhoneFeatureLabels() = 0;
    virtual void ShowParameter(int32_t number) = 0;
    virtual void ShowParameterByName(const Utils::CStringA& name) = 0;
    virtual void Save(bool synchronous, bool localOnly) = 0;
    virtual bool GetFeatureBooleanQuery() = 0;
    virtual int32_t GetFeatureIntegerQuery() = 0;
    virtual bool IsConfigurationLost() = 0;
};

} // namespace Config
