#pragma once
// Records of the station's features: one feature with its attributes and
// call information, the feature list, and feature access codes.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// One attribute of a feature. The value is written when it is marked
// present or is not empty.
class CFeatureAttribute : public Data::CFieldSerializable<CFeatureAttribute> {
public:
    CFeatureAttribute() : CFieldSerializable(L"FeatureAttribute") {}
    QELTO_RECORD_COPY_MEMBERS(CFeatureAttribute)

    Utils::CStringW name;
    Utils::COptional<Utils::CStringW> value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"value", value, value.IsSet() || !value.Get().IsEmpty());
    }
};

// The call a feature refers to.
class CFeatureCallInfo : public Data::CFieldSerializable<CFeatureCallInfo> {
public:
    CFeatureCallInfo() : CFieldSerializable(L"FeatureCallInfo") {}
    QELTO_RECORD_COPY_MEMBERS(CFeatureCallInfo)

    Utils::CStringW call_id;
    Utils::CStringW alert;
    Utils::CStringW calling_name;
    Utils::CStringW calling_num;
    Utils::CStringW called_name;
    Utils::CStringW called_num;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"call_id", call_id);
        f.Field(L"alert", alert);
        f.Field(L"calling_name", calling_name);
        f.Field(L"calling_num", calling_num);
        f.Field(L"called_name", called_name);
        f.Field(L"called_num", called_num);
    }
};

// One feature of the station (a button of the call server's feature list).
class CFeature : public Data::CFieldSerializable<CFeature> {
public:
    CFeature() : CFieldSerializable(L"Feature") {}
    QELTO_RECORD_COPY_MEMBERS(CFeature)

    bool operator==(const CFeature& other) const { return IsEqual(other); }
    bool operator!=(const CFeature& other) const { return !IsEqual(other); }

    Utils::CStringW fnu;  // the feature's name, e.g. "aux-work"
    Utils::COptional<Utils::CStringW> pubType;
    Utils::CStringW state;  // the lamp: "on", "off", "flutter", ...
    Utils::CStringW type;
    Utils::CStringW category;
    bool createsSession = false;
    int32_t orderPriority = 0;
    Utils::COptional<int32_t> location{-1};  // the button location
    Utils::CArray<Utils::CStringW> requiredAttributeList;
    Utils::CArray<CFeatureAttribute> attributeList;
    Utils::CStringW label;
    Utils::COptional<Utils::CStringW> secondaryLabel;
    Utils::CStringW address;
    Utils::CStringW PUBPayload;
    int32_t featureSource = 0;
    bool pickupByGoingOffHook = false;
    bool silentIfActive = false;
    int32_t ringState = -1;       // FeatureRingState
    int32_t idleState = -1;       // FeatureYesNo
    int32_t reroutingState = -1;  // FeatureYesNo
    int32_t delayedRinger = 0;
    int32_t ringCount = 0;
    Utils::CArray<CFeatureCallInfo> callInfoList;
    bool trackFeaturePerSession = false;
    bool SOListenOnly = false;
    bool SOCoaching = false;
    bool Cancel = false;
    bool SIPReason = false;
    bool isDefaultLabel = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"fnu", fnu);
        f.Field(L"pubType", pubType);
        f.Field(L"state", state);
        f.Field(L"type", type);
        f.Field(L"category", category);
        f.Field(L"createsSession", createsSession);
        f.Field(L"orderPriority", orderPriority);
        f.Field(L"location", location);
        f.List(L"requiredAttributeList", L"name", requiredAttributeList);
        f.List(L"attributeList", L"attribute", attributeList);
        f.Field(L"label", label);
        f.Field(L"secondaryLabel", secondaryLabel);
        f.Field(L"address", address);
        f.Field(L"PUBPayload", PUBPayload);
        f.Field(L"featureSource", featureSource);
        f.Field(L"pickupByGoingOffHook", pickupByGoingOffHook);
        f.Field(L"silentIfActive", silentIfActive);
        f.Enum(L"ringState", ringState, Data::Enums::FeatureRingState);
        f.Enum(L"idleState", idleState, Data::Enums::FeatureYesNo);
        f.Enum(L"reroutingState", reroutingState, Data::Enums::FeatureYesNo);
        f.Field(L"delayedRinger", delayedRinger);
        f.Field(L"ringCount", ringCount);
        f.List(L"callInfoList", L"callinfo", callInfoList);
        f.Field(L"trackFeaturePerSession", trackFeaturePerSession);
        f.Field(L"SOListenOnly", SOListenOnly);
        f.Field(L"SOCoaching", SOCoaching);
        f.Field(L"Cancel", Cancel);
        f.Field(L"SIPReason", SIPReason);
        f.Field(L"isDefaultLabel", isDefaultLabel);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The station's features; "full" for a complete list, "partial" for
// changed features.
class CFeatureList : public Data::CFieldSerializable<CFeatureList> {
public:
    CFeatureList() : CFieldSerializable(L"FeatureList") {}
    QELTO_RECORD_COPY_MEMBERS(CFeatureList)

    Utils::CArray<CFeature> feature;
    Utils::CStringW state;
    bool labelUpdate = false;
    int32_t connectionId = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Repeated(L"feature", feature);
        f.Field(L"state", state);
        f.Field(L"labelUpdate", labelUpdate);
        f.Field(L"connectionId", connectionId);
    }
};

// A feature access code: its name and value, written as "facName" and
// "facValue".
class CFacParameter : public Data::CFieldSerializable<CFacParameter> {
public:
    CFacParameter() : CFieldSerializable(L"FacParameter") {}
    QELTO_RECORD_COPY_MEMBERS(CFacParameter)

    Utils::CStringW name;
    Utils::CStringW value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"facName", name);
        f.Field(L"facValue", value);
    }
};

// The records above; their field code, copies and destructors are compiled once, in FeatureRecords.cpp.
#define QELTO_FEATURE_RECORDS(X) \
    X(CFeatureAttribute) \
    X(CFeatureCallInfo) \
    X(CFeature) \
    X(CFeatureList) \
    X(CFacParameter)
QELTO_FEATURE_RECORDS(QELTO_EXTERN_RECORD_CODE)
