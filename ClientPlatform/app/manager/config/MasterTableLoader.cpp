// Reading the parameter specification document into the master table: one
// entry per "parameter" row, each row's ten children in their fixed order.
#include "manager/config/MasterTable.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "core/xml/Markup.h"

namespace Config {

namespace {

using Utils::Log;

// The children of "dataCategory" in their order, with the bit each sets.
struct CategoryChild {
    const wchar_t* tag;
    uint32_t bit;
};
const CategoryChild kCategoryChildren[] = {
    {L"deviceSpecific", CATEGORY_DEVICE_SPECIFIC},
    {L"extensionSpecific", CATEGORY_EXTENSION_SPECIFIC},
    {L"usageRestriction", CATEGORY_USAGE_RESTRICTION},
    {L"userPreference", CATEGORY_USER_PREFERENCE},
    {L"account", CATEGORY_ACCOUNT},
    {L"system", CATEGORY_SYSTEM},
    {L"systemValueControl", CATEGORY_SYSTEM_VALUE_CONTROL},
    {L"operatingState", CATEGORY_OPERATING_STATE},
};

bool IsTrue(const XML::CMarkup& markup) { return markup.GetElemData() == L"true"; }

// Moves to the next child and checks its tag.
bool NextChild(XML::CMarkup& markup, const wchar_t* tag) { return markup.FindElem() && markup.GetTagName() == tag; }

// Three octal digits, each 0 to 6, as level d1 * 64 + d2 * 8 + d3. The text
// must also pass the numeric-text test; a sign or a point is no digit.
bool ReadPermissionLevel(const Utils::CStringW& text, int32_t& level)
{
    if (text.GetLength() != 3 || !text.IsNumeric())
        return false;
    level = 0;
    for (int i = 0; i < 3; ++i) {
        const wchar_t digit = text.GetAt(i);
        if (digit < L'0' || digit > L'6')
            return false;
        level = level * 8 + (digit - L'0');
    }
    return true;
}

int32_t RequiredActionFromText(const Utils::CStringW& text)
{
    if (text == L"takeEffect")
        return REQUIRED_ACTION_TAKE_EFFECT;
    if (text == L"logoff")
        return REQUIRED_ACTION_LOGOFF;
    if (text == L"reboot")
        return REQUIRED_ACTION_REBOOT;
    return REQUIRED_ACTION_NONE;
}

// Reads a numeric attribute; false when it fails the numeric-text test.
bool NumericAttribute(const XML::CMarkup& markup, const wchar_t* name, int32_t& value)
{
    const Utils::CStringW text = markup.GetElemAttrib(name);
    if (!text.IsNumeric())
        return false;
    value = text.ToInt();
    return true;
}

// Reads the options of a "select": each child an "option" with a numeric
// value. The first option's value is the minimum, the last one's the maximum.
bool ReadSelectOptions(XML::CMarkup& markup, CMasterTableEntry& entry)
{
    markup.IntoElem();
    bool read = true;
    while (read && markup.FindElem()) {
        int32_t value = 0;
        read = markup.GetTagName() == L"option" && NumericAttribute(markup, L"value", value);
        if (!read)
            break;
        if (!entry.hasMinimum) {
            entry.minimum = value;
            entry.hasMinimum = true;
        }
        entry.maximum = value;
        entry.hasMaximum = true;
    }
    markup.OutOfElem();
    return read;
}

} // namespace

bool CMasterTable::Load(const Utils::CStringW& text, bool merge, int32_t signalingAllocation)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!merge)
        Clear();
    const bool loaded = ParseParameterSpec(text, merge);
    if (signalingAllocation != 0) {
        if (CMasterTableEntry* entry = m_entries.GetAt(Param::SignalingProtocolAllocation)) {
            entry->currentValue = Utils::CStringW(signalingAllocation);
            entry->UpdateDiffersFromDefault();
        }
    }
    return loaded;
}

bool CMasterTable::ParseParameterSpec(const Utils::CStringW& text, bool merge)
{
    ZH_LOCK_SCOPE(m_lock);
    XML::CMarkup markup;
    // A document damaged after its root element still yields the root.
    markup.SetDoc(text);
    if (!markup.FindElem()) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"ParseParameterSpec: No parameter definitions found (%ls), aborting!\n",
                        markup.GetError().GetString());
        return false;
    }
    markup.IntoElem();
    int rows = 0;
    while (markup.FindElem()) {
        if (markup.GetTagName() != L"parameter")
            continue;
        CMasterTableEntry entry;
        if (!DeserializeParameter(markup, entry)) {
            Log()->LogError(Utils::LOG_CAT_CONFIG,
                            L"ParseParameterSpec: Parameter definition %d (%ls) invalid, aborting!\n", rows,
                            entry.name.GetString());
            return false;
        }
        // A merged definition of a parameter already in the table replaces
        // that entry where it stands, so that every entry's position stays
        // its parameter number; its live state starts afresh. A new one is
        // appended.
        int32_t at = -1;
        const bool known = merge && ((!entry.name.IsEmpty() && FindParameterIndex(entry.name, at)) ||
                                     (!entry.scriptName.IsEmpty() && FindParameterIndex(entry.scriptName, at)));
        if (known)
            *m_entries.GetAt(at) = entry;
        else
            m_entries.Add(entry);
        ++rows;
    }
    return rows > 0;
}

bool CMasterTable::DeserializeParameter(XML::CMarkup& markup, CMasterTableEntry& entry)
{
    if (!markup.IntoElem())
        return false;
    const bool read = ReadParameterChildren(markup, entry);
    markup.OutOfElem();
    if (!read)
        return false;
    entry.currentValue = entry.defaultValue;
    entry.currentPrecedence = -1;
    entry.currentSource = eDEFAULT;
    entry.differsFromDefault = false;
    return true;
}

bool CMasterTable::ReadParameterChildren(XML::CMarkup& markup, CMasterTableEntry& entry)
{
    if (!NextChild(markup, L"name"))
        return false;
    entry.name = markup.GetElemData();
    if (!NextChild(markup, L"parameterID"))
        return false;
    entry.number = markup.GetDataInt();
    if (entry.number < 0)
        return false;
    if (!markup.FindElem() || !DeserializeParameterType(markup, entry))
        return false;
    if (!NextChild(markup, L"defaultPermissionLevel"))
        return false;
    if (!ReadPermissionLevel(markup.GetElemData(), entry.permissionLevel)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"DeserializeParameter: Default permission level field invalid for attribute %ls, aborting!\n",
                        entry.name.GetString());
        return false;
    }
    if (!NextChild(markup, L"actionRequiredOnChange"))
        return false;
    entry.requiredAction = RequiredActionFromText(markup.GetElemData());
    if (!NextChild(markup, L"setToDefaultOnCLEAR"))
        return false;
    entry.resetOnClear = IsTrue(markup);
    if (!NextChild(markup, L"setToDefaultOnRESET"))
        return false;
    entry.resetOnReset = IsTrue(markup);
    if (!markup.FindElem() || !DeserializeParameterCategory(markup, entry))
        return false;
    if (!NextChild(markup, L"secure"))
        return false;
    entry.secure = IsTrue(markup);
    if (!markup.FindElem() || !DeserializeParameterPrecedence(markup, entry))
        return false;
    // An eleventh child, where there is one, names what earlier versions
    // stored the parameter under; children after it are not read.
    if (markup.FindElem(L"formerName"))
        entry.formerName = markup.GetElemData();
    return true;
}

bool CMasterTable::DeserializeParameterType(XML::CMarkup& markup, CMasterTableEntry& entry)
{
    const Utils::CStringW tag = markup.GetTagName();
    entry.scriptName = markup.GetElemAttrib(L"name");
    entry.defaultValue = markup.GetElemAttrib(L"default");
    if (tag == L"integer" || tag == L"integerList") {
        entry.type = PARAMETER_TYPE_INTEGER;
        if (!NumericAttribute(markup, L"min", entry.minimum) || !NumericAttribute(markup, L"max", entry.maximum) ||
            !entry.defaultValue.IsNumeric())
            return false;
        entry.hasMinimum = true;
        entry.hasMaximum = true;
        return true;
    }
    if (tag == L"string" || tag == L"stringList") {
        entry.type = PARAMETER_TYPE_TEXT;
        return true;
    }
    if (tag == L"select") {
        entry.type = PARAMETER_TYPE_INTEGER;
        return ReadSelectOptions(markup, entry);
    }
    return false;
}

bool CMasterTable::DeserializeParameterCategory(XML::CMarkup& markup, CMasterTableEntry& entry)
{
    if (markup.GetTagName() != L"dataCategory")
        return false;
    entry.categories = 0;
    markup.IntoElem();
    bool read = true;
    for (const CategoryChild& child : kCategoryChildren) {
        if (!markup.FindElem())
            break;
        if (markup.GetTagName() != child.tag) {
            Log()->LogError(Utils::LOG_CAT_CONFIG,
                            L"DeserializeParameterCategory: Data category information invalid for attribute %ls, aborting!\n",
                            entry.name.GetString());
            read = false;
            break;
        }
        if (IsTrue(markup))
            entry.categories |= child.bit;
    }
    markup.OutOfElem();
    return read;
}

bool CMasterTable::DeserializeParameterPrecedence(XML::CMarkup& markup, CMasterTableEntry& entry)
{
    if (markup.GetTagName() != L"precedence")
        return false;
    for (int32_t& cell : entry.precedence)
        cell = -1;
    bool outsideSource = false;
    bool read = true;
    markup.IntoElem();
    while (markup.FindElem()) {
        // A child that names no source has no meaning here and is skipped.
        const int source = DataSourceFromPrecedenceName(markup.GetTagName());
        if (source < 0)
            continue;
        const Utils::CStringW text = markup.GetElemData();
        if (text.IsEmpty()) {
            entry.precedence[source] = -1;
            continue;
        }
        if (!text.IsNumeric()) {
            Log()->LogError(Utils::LOG_CAT_CONFIG,
                            L"DeserializeParameterPrecedence: Precedence table information invalid for attribute %ls, aborting!\n",
                            entry.name.GetString());
            read = false;
            break;
        }
        entry.precedence[source] = text.ToInt();
        if (source != eDEFAULT && source != eINTERNAL)
            outsideSource = true;
    }
    markup.OutOfElem();
    if (read && !outsideSource)
        entry.categories |= CATEGORY_INTERNAL_ONLY;
    return read;
}

} // namespace Config
