#pragma once
// Records of the station's buttons: feature buttons and feature numbers of
// the capabilities, one-touch dial buttons and personalised labels.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// A button of the station's capabilities.
class CFeatureButton : public Data::CFieldSerializable<CFeatureButton> {
public:
    CFeatureButton() : CFieldSerializable(L"FeatureButton") {}
    QELTO_RECORD_COPY_MEMBERS(CFeatureButton)

    int32_t type = -1;  // FeatureButtonType
    Utils::CStringW FNUType;
    Utils::CStringW PUBType;
    Utils::COptional<int32_t> lineID{-1};
    Utils::COptional<int32_t> location{-1};
    Utils::CStringW address;
    Utils::CStringW label;
    Utils::CStringW defLabel;
    Utils::COptional<bool> pickupByGoingOffHook;
    Utils::COptional<bool> silentIfActive;
    Utils::CArray<Utils::CStringW> FNUData;  // "name=value" texts
    Utils::CStringW PubPayload;
    bool isDefaultLabel = true;
    bool SOListenOnly = true;
    bool SOCoaching = false;
    bool Cancel = false;
    bool SIPReason = false;

    template <class F>
    void Fields(F& f)
    {
        f.Enum(L"type", type, Data::Enums::FeatureButtonType);
        f.Field(L"FNUType", FNUType);
        f.Field(L"PUBType", PUBType);
        f.Field(L"lineID", lineID);
        f.Field(L"location", location);
        f.Field(L"address", address);
        f.Field(L"label", label);
        f.Field(L"defLabel", defLabel);
        f.Field(L"pickupByGoingOffHook", pickupByGoingOffHook);
        f.Field(L"silentIfActive", silentIfActive);
        f.List(L"FNUData", L"parameter", FNUData);
        f.Field(L"PubPayload", PubPayload);
        f.Field(L"isDefaultLabel", isDefaultLabel);
        f.Field(L"SOListenOnly", SOListenOnly);
        f.Field(L"SOCoaching", SOCoaching);
        f.Field(L"Cancel", Cancel);
        f.Field(L"SIPReason", SIPReason);
    }
};

// A feature number of the station's capabilities.
class CFNUFeature : public Data::CFieldSerializable<CFNUFeature> {
public:
    CFNUFeature() : CFieldSerializable(L"FNUFeature") {}
    QELTO_RECORD_COPY_MEMBERS(CFNUFeature)

    Utils::CStringW FNUType;
    Utils::CStringW PUBType;
    Utils::CArray<Utils::CStringW> FNUData;
    bool isDefaultLabel = true;
    Utils::CStringW label;
    Utils::CStringW PUBPayload;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"FNUType", FNUType);
        f.Field(L"PUBType", PUBType);
        f.List(L"FNUData", L"parameter", FNUData);
        f.Field(L"isDefaultLabel", isDefaultLabel);
        f.Field(L"label", label);
        f.Field(L"PUBPayload", PUBPayload);
    }
};

// A one-touch dial button. Two buttons differ when any field differs.
class COneTouchButton : public Data::CFieldSerializable<COneTouchButton> {
public:
    COneTouchButton() : CFieldSerializable(L"OneTouchButton") {}
    QELTO_RECORD_COPY_MEMBERS(COneTouchButton)

    bool operator==(const COneTouchButton& other) const { return IsEqual(other); }
    bool operator!=(const COneTouchButton& other) const { return !IsEqual(other); }

    int32_t buttonId = -1;
    int32_t buttonLocation = -1;
    Utils::CStringW address;
    Utils::CStringW label;
    bool readOnly = false;
    Utils::CStringW buttonType;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"buttonId", buttonId);
        f.Field(L"buttonLocation", buttonLocation);
        f.Field(L"address", address);
        f.Field(L"label", label);
        f.Field(L"readOnly", readOnly);
        f.Field(L"buttonType", buttonType);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// A button whose label the user personalised.
class CPersonalButtonId : public Data::CFieldSerializable<CPersonalButtonId> {
public:
    CPersonalButtonId() : CFieldSerializable(L"PersonalButtonId") {}
    QELTO_RECORD_COPY_MEMBERS(CPersonalButtonId)

    int32_t buttonLocation = -1;
    Utils::CStringW buttonFnu;
    Utils::CStringW buttonOwner;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"buttonLocation", buttonLocation);
        f.Field(L"buttonFnu", buttonFnu);
        f.Field(L"buttonOwner", buttonOwner);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in ButtonRecords.cpp.
#define QELTO_BUTTON_RECORDS(X) \
    X(CFeatureButton) \
    X(CFNUFeature) \
    X(COneTouchButton) \
    X(CPersonalButtonId)
QELTO_BUTTON_RECORDS(QELTO_EXTERN_RECORD_CODE)
