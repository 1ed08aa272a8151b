#pragma once
// Records of directory search results: the entries found in one directory,
// each with its attributes and their values.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"

// One attribute of a found entry with its values, one "value" element each.
class CSearchResultAttribute : public Data::CFieldSerializable<CSearchResultAttribute> {
public:
    CSearchResultAttribute() : CFieldSerializable(L"SearchResultAttribute") {}
    QELTO_RECORD_COPY_MEMBERS(CSearchResultAttribute)

    Utils::CStringW name;
    Utils::CArray<Utils::CStringW> values;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Repeated(L"value", values);
    }
};

// One found entry: its name and attributes, one "attribute" element each.
class CSearchResultEntry : public Data::CFieldSerializable<CSearchResultEntry> {
public:
    CSearchResultEntry() : CFieldSerializable(L"SearchResultEntry") {}
    QELTO_RECORD_COPY_MEMBERS(CSearchResultEntry)

    Utils::CStringW name;
    Utils::CArray<CSearchResultAttribute> attributes;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"name", name);
        f.Repeated(L"attribute", attributes);
    }
};

// The entries found in one directory, one "data" element each.
class CSearchResultEntries : public Data::CFieldSerializable<CSearchResultEntries> {
public:
    CSearchResultEntries() : CFieldSerializable(L"SearchResultEntries") {}
    QELTO_RECORD_COPY_MEMBERS(CSearchResultEntries)

    Utils::CStringW directoryType;
    Utils::COptional<Utils::CStringW> directoryName;
    Utils::CArray<CSearchResultEntry> entries;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"directoryType", directoryType);
        f.Field(L"directoryName", directoryName);
        f.Repeated(L"data", entries);
    }
};

// The records above; their field code, copies and destructors are compiled once, in SearchRecords.cpp.
#define QELTO_SEARCH_RECORDS(X) \
    X(CSearchResultAttribute) \
    X(CSearchResultEntry) \
    X(CSearchResultEntries)
QELTO_SEARCH_RECORDS(QELTO_EXTERN_RECORD_CODE)
