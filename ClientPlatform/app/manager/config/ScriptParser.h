#pragma once
// Config::CScriptParser: runs one settings script from its first line to its
// last, once, and leaves two results: the SET list (names and values, in the
// order first set) and the GET list (names of further script files, in the
// order requested).
//
// Commands (the first word of a line, at most 7 characters, any letter case):
//   SET name value     records a value; a repeated name replaces its value
//   GET file           names a further script file
//   GOTO label         skips forward to the line after "# label"
//   IF $var op value GOTO label
//                      jumps forward when the station's variable matches
// Any other line is ignored, so comments need no syntax of their own. Jumps go
// forward only: a label that no later line carries skips the rest of the
// script, so a script can never loop.
//
// The settings-script adaptor owns the parser, downloads the script files,
// follows the GET list and hands the SET list to the configuration manager as
// values of the script source; the parser knows nothing about parameters.
// A parser is used by one thread at a time; it has no lock.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/data/ConfigRecords.h"

namespace Config {

class CScriptLineReader;

struct ScriptVar {
    Utils::CStringW name;
    Utils::CStringW value;
};

// Types GetVariable reports.
enum eScriptVariableType : int {
    SCRIPT_VARIABLE_NUMERIC = 0,
    SCRIPT_VARIABLE_STRING = 1,
};

class CScriptParser {
public:
    static constexpr int kMaxCommandLength = 7;
    static constexpr int kMaxNameLength = 64;
    static constexpr int kMaxValueLength = 3000;

    CScriptParser() = default;
    virtual ~CScriptParser() = default;
    CScriptParser(const CScriptParser&) = delete;
    CScriptParser& operator=(const CScriptParser&) = delete;

    // Runs the script (8-bit text, names and values UTF-8). The GET list is
    // emptied first; the SET list keeps what earlier parses recorded. With
    // `restricted` set only the names TRUSTCERTS and PKCS12URL are recorded
    // (scripts of the adaptor's own server downloads); without it every SET
    // line is (settings text handed over by the device-services client).
    // Nothing in a script makes the parse fail: always true.
    bool Parse(const Utils::CStringA& script, bool restricted);

    // Looks a variable up (the first with exactly that name). A "string"
    // variable gives its text and SCRIPT_VARIABLE_STRING; a "numeric" one its
    // integer (decimal, or hexadecimal after "0x"; -1 when neither) and
    // SCRIPT_VARIABLE_NUMERIC. False when there is no such variable, and false
    // with an error logged when its type is neither.
    bool GetVariable(const Utils::CStringW& name, int& type, Utils::CStringW& text, int& number) const;

    // The index of the SET list entry with exactly this name, or -1.
    int FindSetVariable(const Utils::CStringW& name) const;

    // The results and the input, which the adaptor reads and changes directly.
    Utils::CArray<ScriptVar>& GetSetList() { return m_setList; }
    Utils::CArray<Utils::CStringW>& GetGetList() { return m_getList; }
    // The input variable table: per variable its name (upper case, as the
    // script's words are upper-cased), its type ("string" or "numeric") in
    // the alias and its value. The caller fills it before parsing.
    CConfigData& GetInputVariables() { return m_inputVariables; }

private:
    enum class eVariableKind { MISSING, NUMERIC, STRING, UNUSABLE };

    void RunLine(CScriptLineReader& reader, bool restricted);
    void SetCommand(CScriptLineReader& reader, bool restricted);
    void GetCommand(CScriptLineReader& reader);
    void GotoCommand(CScriptLineReader& reader);
    void IfCommand(CScriptLineReader& reader);
    // Skips lines up to and including the label line of `label`.
    void SkipToLabel(CScriptLineReader& reader, const Utils::CStringA& label);
    bool EvaluateCondition(const Utils::CStringW& name, const Utils::CStringW& value,
                           const Utils::CStringW& op) const;
    // The variable's kind and value; an unusable type is logged.
    eVariableKind FindVariable(const Utils::CStringW& name, Utils::CStringW& value) const;

    Utils::CArray<ScriptVar> m_setList;
    Utils::CArray<Utils::CStringW> m_getList;
    CConfigData m_inputVariables;
};

} // namespace Config
