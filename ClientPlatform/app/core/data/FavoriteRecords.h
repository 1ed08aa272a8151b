#pragma once
// Records of the user's favorites: a favorite names one contact number, one
// feature button or one system number (a one-touch button or a busy
// indicator), with a label.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ButtonRecords.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// A contact number as a favorite.
class CFavoriteContact : public Data::CFieldSerializable<CFavoriteContact> {
public:
    CFavoriteContact() : CFieldSerializable(L"FavoriteContact") {}
    QELTO_RECORD_COPY_MEMBERS(CFavoriteContact)

    int32_t contactId = -1;
    Utils::CStringW contactdata;  // the number or handle dialled
    int32_t type = -1;            // ContactNumberType
    int32_t contactNumberIndex = -1;
    Utils::CStringW lastName;
    Utils::CStringW firstName;
    bool isBuddy = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"contactId", contactId);
        f.Field(L"contactdata", contactdata);
        f.Enum(L"type", type, Data::Enums::ContactNumberType);
        f.Field(L"contactNumberIndex", contactNumberIndex);
        f.Field(L"lastName", lastName);
        f.Field(L"firstName", firstName);
        f.Field(L"isBuddy", isBuddy);
    }
};

// An attribute of a favorite feature; the value is written only when present.
class CFavoriteAttribute : public Data::CFieldSerializable<CFavoriteAttribute> {
public:
    CFavoriteAttribute() : CFieldSerializable(L"FavoriteAttribute") {}
    QELTO_RECORD_COPY_MEMBERS(CFavoriteAttribute)

    Utils::CStringW name;
    Utils::COptional<Utils::CStringW> value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Field(L"value", value);
    }
};

// A feature button as a favorite.
class CFavoriteFeature : public Data::CFieldSerializable<CFavoriteFeature> {
public:
    CFavoriteFeature() : CFieldSerializable(L"FavoriteFeature") {}
    QELTO_RECORD_COPY_MEMBERS(CFavoriteFeature)

    int32_t id = -1;
    Utils::CStringW fnu;  // the feature's name in the feature list
    Utils::CStringW address;
    int32_t location = -1;  // the feature's button location
    Utils::CArray<CFavoriteAttribute> attributeList;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"fnu", fnu);
        f.Field(L"address", address);
        f.Field(L"location", location);
        f.List(L"attributeList", L"FavoriteAttribute", attributeList);
    }
};

// A busy indicator button: the monitored extension and its state.
class CBusyIndicator : public Data::CFieldSerializable<CBusyIndicator> {
public:
    CBusyIndicator() : CFieldSerializable(L"BusyIndicator") {}
    QELTO_RECORD_COPY_MEMBERS(CBusyIndicator)

    int32_t buttonLocation = -1;
    Utils::CStringW extension;
    Utils::CStringW state;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"buttonLocation", buttonLocation);
        f.Field(L"extension", extension);
        f.Field(L"state", state);
    }
};

// A system number as a favorite: a one-touch button or a busy indicator.
class CFavoriteSystemNumber : public Data::CFieldSerializable<CFavoriteSystemNumber> {
public:
    CFavoriteSystemNumber() : CFieldSerializable(L"FavoriteSystemNumber") {}
    QELTO_RECORD_COPY_MEMBERS(CFavoriteSystemNumber)

    Utils::COptional<COneTouchButton> oneTouchButton;
    Utils::COptional<CBusyIndicator> busyIndicator;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"oneTouchButton", oneTouchButton);
        f.Field(L"busyIndicator", busyIndicator);
    }

    // The one-touch button is checked with its own required elements.
    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// One favorite; exactly one of its three parts is normally present.
class CFavorite : public Data::CFieldSerializable<CFavorite> {
public:
    CFavorite() : CFieldSerializable(L"Favorite") {}
    QELTO_RECORD_COPY_MEMBERS(CFavorite)

    int32_t id = -1;
    Utils::COptional<CFavoriteContact> contact;
    Utils::COptional<CFavoriteFeature> feature;
    Utils::COptional<CFavoriteSystemNumber> systemNumber;
    Utils::CStringW label;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"contact", contact);
        f.Field(L"feature", feature);
        f.Field(L"systemNumber", systemNumber);
        f.Field(L"label", label);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in FavoriteRecords.cpp.
#define QELTO_FAVORITE_RECORDS(X) \
    X(CFavoriteContact) \
    X(CFavoriteAttribute) \
    X(CFavoriteFeature) \
    X(CBusyIndicator) \
    X(CFavoriteSystemNumber) \
    X(CFavorite)
QELTO_FAVORITE_RECORDS(QELTO_EXTERN_RECORD_CODE)
