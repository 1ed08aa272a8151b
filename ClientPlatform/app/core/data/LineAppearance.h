/*
 * Holds the state of one line button, with the options and features it offers, as a record
 * serialised through Fields. Enumerated values are kept as numbers and pass through name tables.
 */
#pragma once
// A call appearance (line button) of the station.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

class CLineAppearance : public Data::CFieldSerializable<CLineAppearance> {
public:
    CLineAppearance() : CFieldSerializable(L"LineAppearance") {}
    QELTO_RECORD_COPY_MEMBERS(CLineAppearance)

    int32_t id = -1;
    Utils::COptional<Utils::CStringW> owner;
    Utils::COptional<Utils::CStringW> label;
    Utils::COptional<int32_t> location{-1};
    // Unlike id, this starts at a real value, so a new record already counts as idle.
    etLINE_APPEARANCE_STATE state = 0;  // "idle"
    Utils::CArray<etCALL_OPTION> midCallOptions;
    Utils::CArray<Utils::CStringW> availableFeatures;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"id", id);
        f.Field(L"owner", owner);
        f.Field(L"label", label);
        f.Field(L"location", location);
        f.Enum(L"state", state, Data::Enums::LineAppearanceState);
        // The extra table argument is needed because these items are enumeration numbers; the
        // features below are plain text.
        f.List(L"midCallOptions", L"option", midCallOptions, Data::Enums::CallOption);
        f.List(L"availableFeatures", L"feature", availableFeatures);
    }
};

// The record's field code, copies and destructor are compiled once, in LineAppearance.cpp.
QELTO_EXTERN_RECORD_CODE(CLineAppearance)
