#pragma once
// Config::CMasterTable: the table of the core's configuration parameters,
// built from the parameter specification document, one entry per parameter
// at the position of its parameter number.
//
// Each parameter holds one value in force, set by the source with the
// highest precedence that delivered one (an equal precedence wins over the
// value in force); a losing source's value is kept as that source's
// alternative value and comes into force when the winning source withdraws
// its values. A store through eINTERNAL_FORCED is recorded for eINTERNAL and
// wins without comparison.
//
// While a required action is tracked (StartActionTracking), the first change
// of a parameter with that action keeps the value it replaced as the saved
// value, which prefer-saved reads return until the action is taken
// (TakeChangedParametersForAction).
//
// Every operation holds the table's own lock (re-entrant), so the table is
// safe to use from several threads; the configuration manager also calls it
// under its own lock, and the table never calls out while holding its lock.
// Entries are handed out as copies. Log lines go to the "CONFIG" category and
// never show the value of a secret parameter (CMasterTableEntry::IsSecret).
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/config/DataSource.h"
#include "manager/config/MasterTableEntry.h"

#include <cstdint>

namespace XML {
class CMarkup;
}

namespace Config {

class CMasterTable {
public:
    // RemoveSourceValues modes; any other value admits every parameter.
    enum eRemoveMode : int {
        REMOVE_ALL = 0,
        REMOVE_STALE_ONLY = 1,
        REMOVE_ALL_EXCEPT_LISTED = 2,
        REMOVE_LISTED_ONLY = 3,
    };

    CMasterTable();
    ~CMasterTable();
    CMasterTable(const CMasterTable&) = delete;
    CMasterTable& operator=(const CMasterTable&) = delete;

    // --- loading (MasterTableLoader.cpp) ----------------------------------
    // Clears the table unless merging, then reads the document. When the
    // signaling allocation is not 0, parameter 1 (SignalingProtocolAllocation)
    // takes its decimal text as current value; its source and precedence stay.
    // Returns the result of ParseParameterSpec.
    bool Load(const Utils::CStringW& text, bool merge, int32_t signalingAllocation);
    // Reads every "parameter" child of the document's root in order into the
    // table. Stops at the first row that cannot be read (false; the rows read
    // before it stay). True when at least one row was taken and none failed.
    // A merged row whose name (or else script name) is already in the table
    // replaces that entry in place, so every entry keeps the position of its
    // parameter number; a merged row with a new name is appended.
    bool ParseParameterSpec(const Utils::CStringW& text, bool merge);
    // The steps of reading one row; the markup's current element is the row,
    // respectively the child to read. Each returns false for a row that
    // cannot be taken.
    bool DeserializeParameter(XML::CMarkup& markup, CMasterTableEntry& entry);
    bool DeserializeParameterType(XML::CMarkup& markup, CMasterTableEntry& entry);
    bool DeserializeParameterCategory(XML::CMarkup& markup, CMasterTableEntry& entry);
    bool DeserializeParameterPrecedence(XML::CMarkup& markup, CMasterTableEntry& entry);

    // --- entries (MasterTable.cpp) -----------------------------------------
    // Drops every saved value, then every entry.
    void Clear();
    int GetCount();
    // Copies the whole entry; false (logged) for a number outside the table.
    bool GetParameterFromMasterTable(int32_t number, CMasterTableEntry& entry);
    // The saved value when preferSaved is set and one exists, else the value
    // in force; false (logged) for a number outside the table.
    bool GetParameterValueFromMasterTable(int32_t number, Utils::CStringW& value, bool preferSaved);
    // The same value read as a number in place, without a copy of its text:
    // false when there is no such parameter; numeric tells whether the text
    // is a number, and only then is value set.
    bool GetParameterIntFromMasterTable(int32_t number, int32_t& value, bool preferSaved, bool& numeric);
    // The minimum of an integer parameter (whether or not it has one); -1 for
    // a text parameter or a number outside the table.
    int GetParameterMinFromMasterTable(int32_t number);
    // The first entry whose name or script name equals the text
    // (case-sensitive), else the first whose former name does; false when
    // none, or (logged) for an empty text.
    bool FindParameterIndex(const Utils::CStringW& text, int32_t& index);
    // As FindParameterIndex; -1 when none.
    int32_t GetParameterIndex(const Utils::CStringW& text);
    // Whether the parameter is feature-controlled; false, silently, for a
    // number outside the table.
    bool IsFeatureControlled(int32_t number);
    // Sets the feature-controlled flag of every listed number in the table.
    void SetFeatureControlled(const Utils::CArray<int32_t>& numbers, bool controlled);

    // --- stores (MasterTableStore.cpp) -------------------------------------
    // A validated, precedence-checked store of a source's value (source 0 to
    // 9). True when the value came into force, and also when it loses and is
    // kept as the source's alternative value. With track set, the first change
    // of a parameter whose required action is tracked keeps the replaced value
    // as the saved value.
    bool SetParameterToMasterTable(int32_t number, const Utils::CStringW& value, bool track, int source,
                                   bool stale);
    // A text that is not numeric (a host name, the empty text) is valid; a
    // numeric one must be four dot-separated decimal parts of at most 255.
    static bool IsValidAddress(const Utils::CStringW& text);
    // Items separated by "," or ";" (empty items skipped, items not trimmed),
    // each a valid address.
    static bool IsValidAddressList(const Utils::CStringW& text);

    // --- sources, resets and tracking (MasterTableSources.cpp) -------------
    // Withdraws a source's values from the parameters the mode admits (see
    // eRemoveMode; numbers are those of modes 2 and 3): its alternative value
    // is dropped and, where it set the value in force, the best remaining
    // alternative (ties to the later one) or else the default comes into
    // force. changed receives, in number order, the parameters whose value in
    // force changed. In REMOVE_STALE_ONLY only stale values are withdrawn.
    void RemoveSourceValues(int source, Utils::CArray<int32_t>& changed, int mode,
                            const Utils::CArray<int32_t>& numbers);
    // Marks the source's values stale: its alternative values and the values
    // in force it set.
    void MarkSourceValuesStale(int source);
    // Every parameter marked reset on clear (respectively reset on reset)
    // takes its default from eDEFAULT with precedence -1 and loses its saved
    // value; alternative values stay.
    void RestoreDefaultsOnClear();
    void RestoreDefaultsOnReset();
    // Starts tracking changes of parameters with that required action (0 to 3;
    // other values are ignored).
    void StartActionTracking(int action);
    // Ends tracking of that action; numbers receives every parameter of that
    // action that holds a saved value, and the saved values are dropped.
    void TakeChangedParametersForAction(int action, Utils::CArray<int32_t>& numbers);

private:
    // DeserializeParameter's reading of the row's ten children in order.
    bool ReadParameterChildren(XML::CMarkup& markup, CMasterTableEntry& entry);
    // The entry at the number, or null (logged as the named lookup would).
    CMasterTableEntry* EntryForLookup(int32_t number, int belowZeroLevel);
    // Replaces, or appends, the source's alternative value.
    static void StoreAlternativeValue(CMasterTableEntry& entry, int source, const Utils::CStringW& value,
                                      bool stale);
    // Checks an integer parameter's value and its range (logged).
    static bool CheckIntegerValue(const CMasterTableEntry& entry, int32_t number, const Utils::CStringW& value);
    void RestoreDefaults(bool onClear);
    // Keeps a copy of the current value as the saved value unless one exists.
    static void KeepSavedValue(CMasterTableEntry& entry);

    com::qelto::sip::ZHSyncLock m_lock;
    bool m_tracking[kRequiredActionCount] = {false, false, false, false};
    Utils::CArray<CMasterTableEntry> m_entries;
};

} // namespace Config
