#pragma once
// Records of settings: typed values and named or numbered parameters,
// failures of settings requests, presence access control, instant
// messaging settings, endpoint and module information, softphone settings
// and ringer settings.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// A typed value: a bool, an int or a text; only the parts set are written.
class CValue : public Data::CFieldSerializable<CValue> {
public:
    CValue() : CFieldSerializable(L"Value") {}
    QELTO_RECORD_COPY_MEMBERS(CValue)

    Utils::COptional<bool> boolValue;
    Utils::COptional<int32_t> intValue{-1};
    Utils::COptional<Utils::CStringW> stringValue;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"boolValue", boolValue);
        f.Field(L"intValue", intValue);
        f.Field(L"stringValue", stringValue);
    }
};

// A setting by name ("data" items of the settings messages).
class CParameter : public Data::CFieldSerializable<CParameter> {
public:
    CParameter() : CFieldSerializable(L"Parameter") {}
    QELTO_RECORD_COPY_MEMBERS(CParameter)

    Utils::CStringW name;
    CValue value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"value", value);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// A setting by its parameter number.
class CParameterById : public Data::CFieldSerializable<CParameterById> {
public:
    CParameterById() : CFieldSerializable(L"ParameterById") {}
    QELTO_RECORD_COPY_MEMBERS(CParameterById)

    int32_t id = -1;
    CValue value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"value", value);
    }
};

// A setting that could not be applied, with its result code.
class CFailureInformation : public Data::CFieldSerializable<CFailureInformation> {
public:
    CFailureInformation() : CFieldSerializable(L"FailureInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CFailureInformation)

    Utils::CStringW name;
    int32_t error = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"error", error);
    }
};

// Presence access control: the default policy and the users allowed and
// blocked.
class CAccessControlSettings : public Data::CFieldSerializable<CAccessControlSettings> {
public:
    CAccessControlSettings() : CFieldSerializable(L"AccessControlSettings") {}
    QELTO_RECORD_COPY_MEMBERS(CAccessControlSettings)

    int32_t defaultPolicy = 1;  // AccessPolicy, "allowAll"
    int32_t accessType = -1;    // etACCESS_TYPE
    Utils::CArray<Utils::CStringW> allowedUsers;
    Utils::CArray<Utils::CStringW> blockedUsers;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"defaultPolicy", defaultPolicy, Data::Enums::AccessPolicy);
        f.Enum(L"accessType", accessType, Data::Enums::AccessType);
        f.List(L"allowedUsers", L"user", allowedUsers);
        f.List(L"blockedUsers", L"user", blockedUsers);
    }
};

// Instant-messaging settings.
class CIMSettings : public Data::CFieldSerializable<CIMSettings> {
public:
    CIMSettings() : CFieldSerializable(L"IMSettings") {}
    QELTO_RECORD_COPY_MEMBERS(CIMSettings)

    Utils::CArray<Utils::CStringW> quickMessages;
    int32_t contactDisplayOption = -1;
    bool enableIMHistory = false;

    template <class F>
    void Fields(F& f)
    {
        f.List(L"quickMessages", L"message", quickMessages);
        f.Field(L"contactDisplayOption", contactDisplayOption);
        f.Field(L"enableIMHistory", enableIMHistory);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// What the endpoint is and whether it is registered.
class CEndpointInfo : public Data::CFieldSerializable<CEndpointInfo> {
public:
    CEndpointInfo() : CFieldSerializable(L"EndpointInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CEndpointInfo)

    Utils::CStringW endpointType;
    Utils::CStringW softwareVersion;
    bool registered = false;
    Utils::CStringW registeredUsername;
    Utils::CStringW currentState;
    bool updatePending = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"endpointType", endpointType);
        f.Field(L"softwareVersion", softwareVersion);
        f.Field(L"registered", registered);
        f.Field(L"registeredUsername", registeredUsername);
        f.Field(L"currentState", currentState);
        f.Field(L"updatePending", updatePending);
    }
};

// A software module and its version.
class CModuleInformation : public Data::CFieldSerializable<CModuleInformation> {
public:
    CModuleInformation() : CFieldSerializable(L"ModuleInformation") {}
    QELTO_RECORD_COPY_MEMBERS(CModuleInformation)

    Utils::CStringW name;
    Utils::CStringW version;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"version", version);
    }
};

// Settings of the softphone: its server, its directory and its dial plan.
class CSoftphoneSettings : public Data::CFieldSerializable<CSoftphoneSettings> {
public:
    CSoftphoneSettings() : CFieldSerializable(L"SoftphoneSettings") {}
    QELTO_RECORD_COPY_MEMBERS(CSoftphoneSettings)

    Utils::CStringW sipServerAddress;
    Utils::CStringW ldapServer;
    int32_t ldapPort = -1;
    Utils::CStringW ldapTopDN;
    Utils::CArray<Utils::CStringW> dialPlanPrefix;
    Utils::CArray<Utils::CStringW> dialPlanCode;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"sipServerAddress", sipServerAddress);
        f.Field(L"ldapServer", ldapServer);
        f.Field(L"ldapPort", ldapPort);
        f.Field(L"ldapTopDN", ldapTopDN);
        f.Repeated(L"dialPlanPrefix", dialPlanPrefix);
        f.Repeated(L"dialPlanCode", dialPlanCode);
    }
};

// The ringer setting of one button.
class CRingerOnOffData : public Data::CFieldSerializable<CRingerOnOffData> {
public:
    CRingerOnOffData() : CFieldSerializable(L"RingerOnOffData") {}
    QELTO_RECORD_COPY_MEMBERS(CRingerOnOffData)

    int32_t ringPattern = -1;  // RingPattern
    int32_t ringMode = -1;     // RingMode
    Utils::CStringW address;
    int32_t buttonNumber = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"ringPattern", ringPattern, Data::Enums::RingPattern);
        f.Enum(L"ringMode", ringMode, Data::Enums::RingMode);
        f.Field(L"address", address);
        f.Field(L"buttonNumber", buttonNumber);
    }
};

// The records above; their field code, copies and destructors are compiled once, in SettingsRecords.cpp.
#define QELTO_SETTINGS_RECORDS(X) \
    X(CValue) \
    X(CParameter) \
    X(CParameterById) \
    X(CFailureInformation) \
    X(CAccessControlSettings) \
    X(CIMSettings) \
    X(CEndpointInfo) \
    X(CModuleInformation) \
    X(CSoftphoneSettings) \
    X(CRingerOnOffData)
QELTO_SETTINGS_RECORDS(QELTO_EXTERN_RECORD_CODE)
