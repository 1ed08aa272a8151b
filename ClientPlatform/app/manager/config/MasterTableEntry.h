#pragma once
// Config::CMasterTableEntry: one configuration parameter as the master table
// holds it: its definition from the parameter specification document
// (number, names, type, range, default, required action, categories, secure
// flag, precedence of each source) and its live state (the value in force
// with the source and precedence that set it, the losing values of other
// sources, and the value before a change whose required action is pending).
//
// Entries are copied freely. The saved value belongs to the table; a copy
// shares it, so a copy stays readable after the table drops or replaces it.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/config/DataSource.h"

#include <cstdint>
#include <memory>

namespace Config {

// The type of a parameter's value.
enum eParameterType : int32_t {
    PARAMETER_TYPE_INTEGER = 0,  // integer, integerList, select
    PARAMETER_TYPE_TEXT = 1,     // string, stringList
};

// What a change of the parameter requires before it is in effect.
enum eRequiredAction : int32_t {
    REQUIRED_ACTION_NONE = 0,
    REQUIRED_ACTION_TAKE_EFFECT = 1,
    REQUIRED_ACTION_LOGOFF = 2,
    REQUIRED_ACTION_REBOOT = 3,
};
constexpr int kRequiredActionCount = 4;

// Category bits of a parameter.
enum eParameterCategory : uint32_t {
    CATEGORY_OPERATING_STATE = 0x01,
    CATEGORY_SYSTEM_VALUE_CONTROL = 0x02,
    CATEGORY_SYSTEM = 0x04,
    CATEGORY_ACCOUNT = 0x08,
    CATEGORY_USER_PREFERENCE = 0x10,
    CATEGORY_USAGE_RESTRICTION = 0x20,
    CATEGORY_EXTENSION_SPECIFIC = 0x40,
    CATEGORY_DEVICE_SPECIFIC = 0x80,
    // Set by the reader when no outside source (only eDEFAULT and eINTERNAL)
    // may set the parameter.
    CATEGORY_INTERNAL_ONLY = 0x100,
};

class CMasterTableEntry {
public:
    // A value of a source that currently loses to the value in force.
    struct AltValue {
        etDataSource source = eDEFAULT;
        Utils::CStringW value;
        bool stale = false;
    };

    // What a log line shows in place of a secret value.
    static constexpr const wchar_t* kSecretMask = L"*****";

    Utils::CStringW name;
    int32_t number = -1;
    // Kept exactly as written, trailing blanks included.
    Utils::CStringW scriptName;
    // The name earlier versions saved the parameter under: saved data that
    // still carries it is read as this parameter; saving writes the name.
    Utils::CStringW formerName;
    int32_t type = PARAMETER_TYPE_INTEGER;
    Utils::CStringW currentValue;
    Utils::CStringW defaultValue;
    // The value before the first change made while the parameter's required
    // action was tracked; null when there is none.
    std::shared_ptr<const Utils::CStringW> savedValue;
    int32_t minimum = 0;
    bool hasMinimum = false;
    int32_t maximum = 0;
    bool hasMaximum = false;
    // The three octal digits of the default permission level.
    int32_t permissionLevel = 0;
    int32_t requiredAction = REQUIRED_ACTION_NONE;
    uint32_t categories = 0;
    // Indexed by source 0 to 8; -1 where the source may not set the value.
    int32_t precedence[kPrecedenceSourceCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // At most one per source.
    Utils::CArray<AltValue> altValues;
    // -1 after loading and after a reset to the default.
    int32_t currentPrecedence = -1;
    bool resetOnClear = false;
    bool resetOnReset = false;
    // Always whether currentValue differs from defaultValue (case-sensitive).
    bool differsFromDefault = false;
    // Whether the value in force is stale (restored, not yet confirmed).
    bool stale = false;
    etDataSource currentSource = eDEFAULT;
    bool secure = false;
    bool featureControlled = false;
    // Carried with the entry; the table neither reads nor writes it.
    Utils::CStringW extraText;

    // True for a secure parameter and for every password-like one (a name or
    // script name holding "Password", "PSWD", "PASSWORD" or "HA1"): its value
    // never appears in a log line or a dump.
    bool IsSecret() const;
    // The value itself, or kSecretMask for a secret parameter.
    Utils::CStringW ValueForLog(const Utils::CStringW& value) const;

    bool HasSavedValue() const { return savedValue != nullptr; }
    // Recomputes differsFromDefault from the current and the default value.
    void UpdateDiffersFromDefault() { differsFromDefault = currentValue != defaultValue; }

    // The index of the source's alternative value; -1 when it has none.
    int FindAltValue(int source) const;
};

} // namespace Config
