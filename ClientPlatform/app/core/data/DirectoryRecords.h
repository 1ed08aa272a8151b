#pragma once
// Records of the directory servers searched for contacts (dirserver.xml).
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// A directory server. The password is a secret: documents holding it are
// logged through the log form only.
class CSearchDirectory : public Data::CFieldSerializable<CSearchDirectory> {
public:
    CSearchDirectory() : CFieldSerializable(L"SearchDirectory") {}
    QELTO_RECORD_COPY_MEMBERS(CSearchDirectory)

    int32_t id = -1;
    Utils::CStringW name;
    Utils::CStringW address;
    int32_t port = 389;
    Utils::COptional<Utils::CStringW> userName;
    Utils::COptional<Utils::CStringW> userPassword;
    Utils::CStringW searchRoot;
    int32_t searchTimeout = 100;  // seconds
    int32_t maxEntriesReturned = 50;
    Utils::COptional<int32_t> bindOption{-1};  // BindOption
    Utils::COptional<int32_t> version{-1};
    Utils::COptional<int32_t> type{-1};      // DirectoryServerType
    Utils::COptional<int32_t> imHandle{-1};  // ContactNumberType

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"name", name);
        f.Field(L"address", address);
        f.Field(L"port", port);
        f.Field(L"userName", userName);
        f.Field(L"userPassword", userPassword);
        f.Field(L"searchRoot", searchRoot);
        f.Field(L"searchTimeout", searchTimeout);
        f.Field(L"maxEntriesReturned", maxEntriesReturned);
        f.Enum(L"bindOption", bindOption, Data::Enums::BindOption);
        f.Field(L"version", version);
        f.Enum(L"type", type, Data::Enums::DirectoryServerType);
        f.Enum(L"imHandle", imHandle, Data::Enums::ContactNumberType);
    }

    bool ValidateRequiredElements(XML::CMarkup& markup, Utils::CSerializationError& error) override;
};

// The directory servers, one "searchDirectories" element each, and the
// index of the one in use: the root of dirserver.xml.
class CSearchDirectorySettings : public Data::CFieldSerializable<CSearchDirectorySettings> {
public:
    CSearchDirectorySettings() : CFieldSerializable(L"SearchDirectorySettings") {}
    QELTO_RECORD_COPY_MEMBERS(CSearchDirectorySettings)

    Utils::CArray<CSearchDirectory> searchDirectories;
    int32_t currentSearchServerIndex = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Repeated(L"searchDirectories", searchDirectories);
        f.Field(L"currentSearchServerIndex", currentSearchServerIndex);
    }
};

// The records above; their field code, copies and destructors are compiled once, in DirectoryRecords.cpp.
#define QELTO_DIRECTORY_RECORDS(X) \
    X(CSearchDirectory) \
    X(CSearchDirectorySettings)
QELTO_DIRECTORY_RECORDS(QELTO_EXTERN_RECORD_CODE)
