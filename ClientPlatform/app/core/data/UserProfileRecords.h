#pragma once
// Records of the user's profile: user modes with their devices and the
// devices' addresses (userprofile.xml, addresses.xml), and the profile with
// its QoS parameters.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/QosRecords.h"

#include <cstdint>

// An address of the user.
class CUserAddress : public Data::CFieldSerializable<CUserAddress> {
public:
    CUserAddress() : CFieldSerializable(L"UserAddress") {}
    QELTO_RECORD_COPY_MEMBERS(CUserAddress)

    Utils::CStringW id;
    Utils::CStringW rowVersion;
    Utils::CStringW addressString;
    Utils::CStringW qualifier;
    Utils::CStringW type;
    Utils::CStringW label;
    Utils::CStringW description;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"rowVersion", rowVersion);
        f.Field(L"addressString", addressString);
        f.Field(L"qualifier", qualifier);
        f.Field(L"type", type);
        f.Field(L"label", label);
        f.Field(L"description", description);
    }
};

// A device of a user mode: one "addresses" element per address.
class CUserDevice : public Data::CFieldSerializable<CUserDevice> {
public:
    CUserDevice() : CFieldSerializable(L"UserDevice") {}
    QELTO_RECORD_COPY_MEMBERS(CUserDevice)

    Utils::CStringW id;
    Utils::CStringW modeid;
    Utils::CStringW label;
    Utils::CStringW state;
    Utils::CStringW description;
    Utils::CStringW type;
    Utils::CArray<CUserAddress> addresses;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"modeid", modeid);
        f.Field(L"label", label);
        f.Field(L"state", state);
        f.Field(L"description", description);
        f.Field(L"type", type);
        f.Repeated(L"addresses", addresses);
    }
};

// A user mode: where calls ring and which calls are blocked. One "devices"
// element per device and one "ringPhones" element per ring phone.
class CUserMode : public Data::CFieldSerializable<CUserMode> {
public:
    CUserMode() : CFieldSerializable(L"UserMode") {}
    QELTO_RECORD_COPY_MEMBERS(CUserMode)

    Utils::CStringW id;
    Utils::CStringW rowVersion;
    Utils::CStringW modeType;
    bool builtin = false;
    bool active = false;
    Utils::CStringW label;
    Utils::CStringW note;
    int32_t primaryStationMode = -1;  // etSTATION_MODE
    Utils::CStringW primaryStationClient;
    Utils::CStringW primaryStationAddress;
    Utils::CArray<CUserDevice> devices;
    Utils::CArray<Utils::CStringW> ringPhones;
    int32_t block = -1;  // etCALL_BLOCK

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"rowVersion", rowVersion);
        f.Field(L"modeType", modeType);
        f.Field(L"builtin", builtin);
        f.Field(L"active", active);
        f.Field(L"label", label);
        f.Field(L"note", note);
        f.Enum(L"primaryStationMode", primaryStationMode, Data::Enums::UserModeType);
        f.Field(L"primaryStationClient", primaryStationClient);
        f.Field(L"primaryStationAddress", primaryStationAddress);
        f.Repeated(L"devices", devices);
        f.Repeated(L"ringPhones", ringPhones);
        f.Enum(L"block", block, Data::Enums::BlockType);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// A user profile; every part is written only when present.
class CUserProfile : public Data::CFieldSerializable<CUserProfile> {
public:
    CUserProfile() : CFieldSerializable(L"UserProfile") {}
    QELTO_RECORD_COPY_MEMBERS(CUserProfile)

    Utils::COptional<int32_t> profileId{-1};
    Utils::COptional<Utils::CStringW> name;
    Utils::COptional<Utils::CStringW> bandwidth;
    Utils::COptional<CQOSParameters> qosParameters;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"profileId", profileId);
        f.Field(L"name", name);
        f.Field(L"bandwidth", bandwidth);
        f.Field(L"qosParameters", qosParameters);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The records above; their field code, copies and destructors are compiled once, in UserProfileRecords.cpp.
#define QELTO_USER_PROFILE_RECORDS(X) \
    X(CUserAddress) \
    X(CUserDevice) \
    X(CUserMode) \
    X(CUserProfile)
QELTO_USER_PROFILE_RECORDS(QELTO_EXTERN_RECORD_CODE)
