#pragma once
// Records of dialing: the simple dialing rules, a pattern rule, emergency
// numbers, number-format rules and user identities.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// The simple dialing rules of the station.
class CDialingRules : public Data::CFieldSerializable<CDialingRules> {
public:
    CDialingRules() : CFieldSerializable(L"DialingRules") {}
    QELTO_RECORD_COPY_MEMBERS(CDialingRules)

    Utils::CStringW outsideLinePrefix;
    bool removeOutsideLinePrefix = false;
    Utils::CStringW countryCode;
    Utils::CStringW areaCode;
    Utils::CStringW longDistancePrefix;
    Utils::CStringW internationalPrefix;
    Utils::CArray<Utils::CStringW> localDialPrefix;
    int32_t extensionLength = -1;
    int32_t nationalNumberLength = -1;
    bool letterConversion = false;
    bool confirmDialing = false;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"outsideLinePrefix", outsideLinePrefix);
        f.Field(L"removeOutsideLinePrefix", removeOutsideLinePrefix);
        f.Field(L"countryCode", countryCode);
        f.Field(L"areaCode", areaCode);
        f.Field(L"longDistancePrefix", longDistancePrefix);
        f.Field(L"internationalPrefix", internationalPrefix);
        f.Repeated(L"localDialPrefix", localDialPrefix);
        f.Field(L"extensionLength", extensionLength);
        f.Field(L"nationalNumberLength", nationalNumberLength);
        f.Field(L"letterConversion", letterConversion);
        f.Field(L"confirmDialing", confirmDialing);
    }
};

// A pattern rule of the dialing rules: a regular expression, a window of
// digit counts, a number of leading characters to delete and a text to put
// in front. Type 0 is a dialable rule, any other a normalization rule.
class CDialingRulesPattern : public Data::CFieldSerializable<CDialingRulesPattern> {
public:
    CDialingRulesPattern() : CFieldSerializable(L"DialingRulesPattern") {}
    QELTO_RECORD_COPY_MEMBERS(CDialingRulesPattern)

    int32_t type = 0;
    Utils::CStringW pattern;
    Utils::CStringW substring;
    int32_t minLength = 0;
    int32_t maxLength = 0;
    int32_t deleteLength = 0;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"type", type);
        f.Field(L"pattern", pattern);
        f.Field(L"subString", substring);
        f.Field(L"minLength", minLength);
        f.Field(L"maxLength", maxLength);
        f.Field(L"deleteLength", deleteLength);
    }
};

// An emergency number.
class CEmergencyNumber : public Data::CFieldSerializable<CEmergencyNumber> {
public:
    CEmergencyNumber() : CFieldSerializable(L"EmergencyNumber") {}
    QELTO_RECORD_COPY_MEMBERS(CEmergencyNumber)

    Utils::CStringW type;
    Utils::CStringW value;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"type", type);
        f.Field(L"value", value);
    }
};

// How numbers of one length are shown: a pattern for numbers of another
// domain and one for numbers of the own domain, each "x" a digit. Only the
// fields present are written.
class CNumberFormatRule : public Data::CFieldSerializable<CNumberFormatRule> {
public:
    CNumberFormatRule() : CFieldSerializable(L"NumberFormatRule") {}
    QELTO_RECORD_COPY_MEMBERS(CNumberFormatRule)

    Utils::COptional<int32_t> extLength;
    Utils::COptional<Utils::CStringW> interLocation;
    Utils::COptional<Utils::CStringW> intraLocation;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"extLength", extLength);
        f.Field(L"interLocation", interLocation);
        f.Field(L"intraLocation", intraLocation);
    }
};

// An identity of a user in one of its forms.
class CUserIdentity : public Data::CFieldSerializable<CUserIdentity> {
public:
    CUserIdentity() : CFieldSerializable(L"UserIdentity") {}
    QELTO_RECORD_COPY_MEMBERS(CUserIdentity)

    Utils::CStringW identity;
    int32_t type = -1;  // UserIdentityType

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"identity", identity);
        f.Enum(L"type", type, Data::Enums::UserIdentityType);
    }
};

// The records above; their field code, copies and destructors are compiled once, in DialingRecords.cpp.
#define QELTO_DIALING_RECORDS(X) \
    X(CDialingRules) \
    X(CDialingRulesPattern) \
    X(CEmergencyNumber) \
    X(CNumberFormatRule) \
    X(CUserIdentity)
QELTO_DIALING_RECORDS(QELTO_EXTERN_RECORD_CODE)
