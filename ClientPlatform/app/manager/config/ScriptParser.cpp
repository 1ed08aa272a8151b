#include "manager/config/ScriptParser.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/config/ScriptTokens.h"

namespace Config {
namespace {

using Utils::Log;

constexpr wchar_t kTypeString[] = L"string";
constexpr wchar_t kTypeNumeric[] = L"numeric";

bool IsOperator(const Utils::CStringA& word)
{
    return word == "SEQ" || word == "SLV" || word == "SHV";
}

} // namespace

bool CScriptParser::Parse(const Utils::CStringA& script, bool restricted)
{
    m_getList.DeleteAll();
    CScriptLineReader reader(script.GetString(), static_cast<size_t>(script.GetLength()));
    while (reader.ReadLine())
        RunLine(reader, restricted);
    return true;
}

void CScriptParser::RunLine(CScriptLineReader& reader, bool restricted)
{
    Utils::CStringA command;
    if (reader.NextWord(kMaxCommandLength, true, command) < 0)
        return;
    if (command == "SET")
        SetCommand(reader, restricted);
    else if (command == "GET")
        GetCommand(reader);
    else if (command == "GOTO")
        GotoCommand(reader);
    else if (command == "IF")
        IfCommand(reader);
}

void CScriptParser::SetCommand(CScriptLineReader& reader, bool restricted)
{
    Utils::CStringA name;
    Utils::CStringA value;
    if (reader.NextWord(kMaxNameLength, true, name) <= 0 ||
        reader.NextWord(kMaxValueLength, false, value) < 0)
        return;
    ScriptVar entry{Utils::MultiByteToWideString(name), Utils::MultiByteToWideString(value)};
    if (restricted && entry.name != L"TRUSTCERTS" && entry.name != L"PKCS12URL")
        return;
    int index = FindSetVariable(entry.name);
    if (index >= 0)
        m_setList.GetAt(index)->value = entry.value;
    else
        m_setList.Add(entry);
}

void CScriptParser::GetCommand(CScriptLineReader& reader)
{
    Utils::CStringA file;
    if (reader.NextWord(kMaxValueLength, false, file) >= 0)
        m_getList.Add(Utils::MultiByteToWideString(file));
}

void CScriptParser::GotoCommand(CScriptLineReader& reader)
{
    Utils::CStringA label;
    if (reader.NextWord(kMaxNameLength, true, label) >= 0)
        SkipToLabel(reader, label);
}

void CScriptParser::SkipToLabel(CScriptLineReader& reader, const Utils::CStringA& label)
{
    Utils::CStringA word;
    while (reader.ReadLine()) {
        if (reader.NextWord(kMaxCommandLength, true, word) >= 0 && word == "#" &&
            reader.NextWord(kMaxNameLength, true, word) >= 0 && word == label)
            return;
    }
}

void CScriptParser::IfCommand(CScriptLineReader& reader)
{
    Utils::CStringA variable;
    if (reader.NextWord(kMaxNameLength, true, variable) < 2 || variable.GetAt(0) != '$')
        return;
    Utils::CStringA op;
    if (reader.NextWord(kMaxCommandLength, true, op) < 0)
        return;
    if (!IsOperator(op)) {
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, "Unexpected operator: %s\n", op.GetString());
        return;
    }
    Utils::CStringA value;
    Utils::CStringA gotoWord;
    if (reader.NextWord(kMaxValueLength, false, value) < 0 ||
        reader.NextWord(kMaxCommandLength, true, gotoWord) < 0 || gotoWord != "GOTO")
        return;
    // Decoded as SET values are, so that a value with letters beyond ASCII
    // can match the variable's wide text.
    if (EvaluateCondition(Utils::MultiByteToWideString(variable.Mid(1)), Utils::MultiByteToWideString(value),
                          Utils::NarrowToWide(op)))
        GotoCommand(reader);
}

CScriptParser::eVariableKind CScriptParser::FindVariable(const Utils::CStringW& name,
                                                         Utils::CStringW& value) const
{
    Utils::CStringW type;
    bool found = false;
    for (unsigned i = 0; i < m_inputVariables.parameters.GetCount() && !found; ++i) {
        const CStringParameter* variable = m_inputVariables.parameters.GetAt(static_cast<int>(i));
        if (variable->name == name) {
            type = variable->alias;
            value = variable->value;
            found = true;
        }
    }
    if (!found)
        return eVariableKind::MISSING;
    if (type == kTypeString)
        return eVariableKind::STRING;
    if (type == kTypeNumeric)
        return eVariableKind::NUMERIC;
    Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Variable \"%ls\" has the unusable type \"%ls\"\n",
                    name.GetString(), type.GetString());
    return eVariableKind::UNUSABLE;
}

bool CScriptParser::GetVariable(const Utils::CStringW& name, int& type, Utils::CStringW& text,
                                int& number) const
{
    Utils::CStringW value;
    switch (FindVariable(name, value)) {
    case eVariableKind::STRING:
        text = value;
        type = SCRIPT_VARIABLE_STRING;
        return true;
    case eVariableKind::NUMERIC:
        number = value.ToInt();
        type = SCRIPT_VARIABLE_NUMERIC;
        return true;
    default:
        return false;
    }
}

bool CScriptParser::EvaluateCondition(const Utils::CStringW& name, const Utils::CStringW& value,
                                      const Utils::CStringW& op) const
{
    Utils::CStringW variable;
    switch (FindVariable(name, variable)) {
    case eVariableKind::MISSING:
        Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Cannot find \"%ls\"\n", name.GetString());
        return false;
    case eVariableKind::UNUSABLE:
        return false;
    case eVariableKind::NUMERIC: {
        if (op != L"SEQ") {
            Log()->LogError(Utils::LOG_CAT_SCRIPTDATA, L"Unexpected operator: %ls\n", op.GetString());
            return false;
        }
        int32_t number = variable.ToInt();
        if (number != value.ToInt())
            return false;
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"same eNUMERIC \"%ls\" = %d\n", name.GetString(), number);
        return true;
    }
    case eVariableKind::STRING:
        break;
    }
    // A value read from a file may still carry its line end.
    if (variable.GetLength() == value.GetLength() + 1 && variable.GetAt(variable.GetLength() - 1) == L'\n') {
        variable.RemoveRight(1);
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"EOL removed from sRead for correct comparison.\n");
    }
    // Versions cannot be compared: SLV and SHV never match a text.
    if (op != L"SEQ")
        return false;
    Utils::CStringW upperValue(value);
    variable.MakeUpper();
    upperValue.MakeUpper();
    if (variable == upperValue) {
        Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"same eSTRING \"%ls\" = \"%ls\"\n", name.GetString(),
                        value.GetString());
        return true;
    }
    Log()->LogDebug(Utils::LOG_CAT_SCRIPTDATA, L"diff eSTRING \"%ls\" \"%ls\" != \"%ls\"\n", name.GetString(),
                    variable.GetString(), value.GetString());
    return false;
}

int CScriptParser::FindSetVariable(const Utils::CStringW& name) const
{
    for (unsigned i = 0; i < m_setList.GetCount(); ++i) {
        if (m_setList.GetAt(static_cast<int>(i))->name == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace Config
