#pragma once
// Records of configuration data and service state: string parameters and
// the configuration data that holds them (the root of config.xml), the
// signaling manager's state, and log categories.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// One configuration parameter. Equal when every text is equal, case
// included.
class CStringParameter : public Data::CFieldSerializable<CStringParameter> {
public:
    CStringParameter() : CFieldSerializable(L"StringParameter") {}
    QELTO_RECORD_COPY_MEMBERS(CStringParameter)

    bool operator==(const CStringParameter& other) const { return IsEqual(other); }
    bool operator!=(const CStringParameter& other) const { return !IsEqual(other); }

    Utils::CStringW name;
    Utils::CStringW alias;
    Utils::CStringW value;
    Utils::CStringW category;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"alias", alias);
        f.Field(L"value", value);
        f.Field(L"category", category);
    }
};

// A set of configuration parameters with its version, one "parameter"
// element per entry. Two sets differ when the version, the count or any
// parameter, in order, differs.
class CConfigData : public Data::CFieldSerializable<CConfigData> {
public:
    CConfigData() : CFieldSerializable(L"ConfigData") {}
    QELTO_RECORD_COPY_MEMBERS(CConfigData)

    bool operator==(const CConfigData& other) const { return IsEqual(other); }
    bool operator!=(const CConfigData& other) const { return !IsEqual(other); }

    Utils::CStringW version;
    Utils::CArray<CStringParameter> parameters;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"version", version);
        f.Repeated(L"parameter", parameters);
    }
};

// The signaling manager's configured proxy and state.
class CSignalingManagerInformation : public Data::CFieldSerializable<CSignalingManagerInformation> {
public:
    CSignalingManagerInformation()
        : CFieldSerializable(L"SignalingManagerInformation"),
          signalingManagerState(TextToSignalingManagerState(L"idle"))
    {
    }
    QELTO_RECORD_COPY_MEMBERS(CSignalingManagerInformation)

    Utils::CStringW configuredProxyServer;
    int32_t signalingManagerState;  // SignalingManagerState

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"configuredProxyServer", configuredProxyServer);
        f.Enum(L"signalingManagerState", signalingManagerState, Data::Enums::SignalingManagerState);
    }
};

// A log category to add: its id and, optionally, its name.
class CLogCategoryList : public Data::CFieldSerializable<CLogCategoryList> {
public:
    CLogCategoryList() : CFieldSerializable(L"LogCategoryList") {}
    QELTO_RECORD_COPY_MEMBERS(CLogCategoryList)

    int32_t categoryId = -1;
    Utils::COptional<Utils::CStringW> categoryName;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"categoryId", categoryId);
        f.Field(L"categoryName", categoryName);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in ConfigRecords.cpp.
#define QELTO_CONFIG_RECORDS(X) \
    X(CStringParameter) \
    X(CConfigData) \
    X(CSignalingManagerInformation) \
    X(CLogCategoryList)
QELTO_CONFIG_RECORDS(QELTO_EXTERN_RECORD_CODE)
