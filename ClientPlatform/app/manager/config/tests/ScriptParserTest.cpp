#include "manager/config/ScriptParser.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Config;
using Utils::CStringA;
using Utils::CStringW;

namespace {

struct Variable {
    const wchar_t* name;
    const wchar_t* type;
    const wchar_t* value;
};

void AddVariables(CScriptParser& parser, const std::vector<Variable>& variables)
{
    for (const Variable& v : variables) {
        CStringParameter parameter;
        parameter.name = v.name;
        parameter.alias = v.type;
        parameter.value = v.value;
        parser.GetInputVariables().parameters.Add(parameter);
    }
}

// "NAME=value;..." of the SET list, then " | " and "name;..." of the GET list.
std::string Results(CScriptParser& parser)
{
    std::string text;
    for (unsigned i = 0; i < parser.GetSetList().GetCount(); ++i) {
        const ScriptVar* var = parser.GetSetList().GetAt(static_cast<int>(i));
        text += Utils::WideToUtf8(var->name).GetString() + std::string("=") +
                Utils::WideToUtf8(var->value).GetString() + ";";
    }
    text += " |";
    for (unsigned i = 0; i < parser.GetGetList().GetCount(); ++i)
        text += std::string(" ") + Utils::WideToUtf8(*parser.GetGetList().GetAt(static_cast<int>(i))).GetString();
    return text;
}

std::string RunScript(const std::string& script, bool restricted = false, const std::vector<Variable>& variables = {})
{
    CScriptParser parser;
    AddVariables(parser, variables);
    EXPECT_TRUE(parser.Parse(CStringA(script.data(), static_cast<int>(script.size())), restricted));
    return Results(parser);
}

// Runs `body` in a child process that is stopped after `seconds`, so that a
// parser that loops fails the test instead of hanging it. True when the
// child ended normally with exit code 0.
bool RunBounded(const std::function<void()>& body, unsigned seconds)
{
    pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ScriptCase {
    const char* what;
    std::string script;
    std::string expected;
};

TEST(ScriptParserTest, Commands)
{
    const std::vector<ScriptCase> cases = {
        {"names upper-cased, a repeated name replaced in place, quotes join words",
         "SET A 1\nSET B \"x y\"\nSET a 2\n", "A=2;B=x y; |"},
        {"missing value ignored, a pair of quotes is the empty value, an empty name ignored",
         "SET X\nSET Y \"\"\nSET \"\" 1\nSET\n", "Y=; |"},
        {"lower-case command", "set GROUP 5\n", "GROUP=5; |"},
        {"command word cut to 7 characters", "SETTINGS X 1\nSETTING X 1\n", " |"},
        {"quoting: tabs in quotes become blanks, quotes inside a word, an open quote runs to the line end",
         "SET Q \"a\tb\"\nSET R a\"b c\"d\nSET S \"open  to the end\n", "Q=a b;R=ab cd;S=open  to the end; |"},
        {"tabs separate words, value case kept, extra words ignored", "\tSET\tMiXed\tVaLuE extra\n",
         "MIXED=VaLuE; |"},
        {"UTF-8 values", "SET N \xC3\xA9t\xC3\xA9\n", "N=\xC3\xA9t\xC3\xA9; |"},
        {"GET: missing ignored, quotes give an empty name, case kept", "GET a.cfg\nGET\nGET \"\"\nget B.CFG\n",
         " | a.cfg  B.CFG"},
        {"comment lines and unknown commands ignored", "; comment\nREM SET A 1\n# SET B 2\n", " |"},
        {"GOTO skips forward to the line after its label", "GOTO L1\nSET A 1\n# l1\nSET B 2\n", "B=2; |"},
        {"#L1 is not a label line", "GOTO L1\n#L1\nSET A 1\n\"#\" L1\nSET B 2\n", "B=2; |"},
        {"a label that never follows ends the script", "SET A 1\nGOTO NOWHERE\nSET B 2\n", "A=1; |"},
        {"GOTO without a label is ignored", "GOTO\nSET A 1\n", "A=1; |"},
        {"CR LF and CR anywhere", "SET A 1\r\n\r\n\r\nSET B\r 2\r\nGET f\r\n", "A=1;B=2; | f"},
        {"blank lines and lines of blanks skipped", "\n\n   \n\t\nSET A 1", "A=1; |"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(RunScript(c.script), c.expected) << c.what;
}

// Jumps go forward only: a label that occurs only earlier ends the script
// (in a child process, so that a parser that jumps back cannot hang the run).
TEST(ScriptParserTest, BackwardJumpEndsTheScript)
{
    EXPECT_TRUE(RunBounded(
        [] {
            EXPECT_EQ(RunScript("# L1\nSET A 1\nGOTO L1\nSET B 2\n# L2\nSET C 3\n"), "A=1; |");
            EXPECT_EQ(RunScript("# L1\nIF $M SEQ x GOTO L1\nSET B 2\n", false, {{L"M", L"string", L"x"}}), " |");
        },
        30));
}

TEST(ScriptParserTest, LineEndsGiveTheSameResult)
{
    const std::string lf = "SET A 1\n\nIF $M SEQ x GOTO L\nSET B 2\n# L\nGET f\n";
    std::string crlf;
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::vector<Variable> vars = {{L"M", L"string", L"X"}};
    EXPECT_EQ(RunScript(lf, false, vars), "A=1; | f");
    EXPECT_EQ(RunScript(crlf, false, vars), RunScript(lf, false, vars));
}

TEST(ScriptParserTest, LongLinesAndWords)
{
    // A 5,000-byte line keeps its first 3,162 bytes: the value starts at byte
    // 3,158, so four of its letters remain. The next line is read as usual.
    std::string line = "SET A" + std::string(3153, ' ') + "abcdefgh";
    line += std::string(5000 - line.size(), 'z');
    ASSERT_EQ(line.size(), 5000u);
    EXPECT_EQ(RunScript(line + "\nSET C 1\n"), "A=abcd;C=1; |");
    // Carriage returns do not count towards the line.
    std::string withReturns = "SET A" + std::string(3153, '\r') + " " + std::string(3152, ' ') + "abcdefgh\n";
    EXPECT_EQ(RunScript(withReturns), "A=abcd; |");

    // A value word keeps 3,000 characters, a name 64.
    std::string value(3100, 'v');
    std::string name(70, 'n');
    std::string result = RunScript("SET " + name + " " + value + "\nGET " + value + "\n");
    EXPECT_EQ(result, std::string(64, 'N') + "=" + std::string(3000, 'v') + "; | " + std::string(3000, 'v'));
}

TEST(ScriptParserTest, Conditions)
{
    const std::vector<Variable> vars = {
        {L"MODEL", L"string", L"ABC"},   {L"LINE", L"string", L"abc\n"},
        {L"TEXT", L"string", L"016"},    {L"GROUP", L"numeric", L"0x10"},
        {L"ODD", L"boolean", L"1"},      {L"CITY", L"string", L"Z\u00fcrich"},
    };
    const std::string tail = " GOTO L1\nSET A 1\n# L1\nSET B 2\n";
    const std::string jumped = "B=2; |";
    const std::string fellThrough = "A=1;B=2; |";
    struct Condition {
        std::string condition;
        std::string expected;
        const char* errorLog; // expected error text, or null for none
    };
    const std::vector<Condition> conditions = {
        {"IF $MODEL SEQ abc", jumped, nullptr},          // text compared regardless of case
        {"if $model seq \"abc\"", jumped, nullptr},
        {"IF $MODEL SEQ abd", fellThrough, nullptr},
        {"IF $LINE SEQ ABC", jumped, nullptr},           // the variable's line end is dropped
        {"IF $GROUP SEQ 16", jumped, nullptr},           // numbers compared as numbers
        {"IF $GROUP SEQ 0x010", jumped, nullptr},
        {"IF $GROUP SEQ 17", fellThrough, nullptr},
        {"IF $TEXT SEQ 16", fellThrough, nullptr},       // text compared as text
        {"IF $TEXT SEQ 016", jumped, nullptr},
        {"IF $CITY SEQ Z\xC3\xBCRICH", jumped, nullptr}, // UTF-8, as SET values are read
        {"IF $GROUP SLV 5", fellThrough, "Unexpected operator: SLV"},
        {"IF $MODEL SHV abc", fellThrough, nullptr},
        {"IF $MODEL EQ abc", fellThrough, "Unexpected operator: EQ"},
        {"IF $NOPE SEQ abc", fellThrough, "Cannot find \"NOPE\""},
        {"IF $ODD SEQ 1", fellThrough, "Variable \"ODD\" has the unusable type \"boolean\""},
        {"IF MODEL SEQ abc", fellThrough, nullptr},      // no "$"
        {"IF $ SEQ abc", fellThrough, nullptr},
        {"IF $MODEL SEQ abc JUMP L1\nSET X 0\n#", "X=0;A=1;B=2; |", nullptr},
        {"IF $MODEL SEQ", fellThrough, nullptr},
    };
    for (const Condition& c : conditions) {
        LogCapture log;
        EXPECT_EQ(RunScript(c.condition + tail, false, vars), c.expected) << c.condition;
        std::string text = log.Text();
        bool error = text.find(" ERR ") != std::string::npos;
        EXPECT_EQ(error, c.errorLog != nullptr) << c.condition << "\n" << text;
        if (c.errorLog) {
            EXPECT_NE(text.find(c.errorLog), std::string::npos) << c.condition << "\n" << text;
        }
    }

    // A true condition whose label is missing jumps nowhere.
    EXPECT_EQ(RunScript("IF $MODEL SEQ abc GOTO\nSET A 1\n", false, vars), "A=1; |");
}

TEST(ScriptParserTest, ConditionsLogTheirDecision)
{
    LogCapture log;
    RunScript("IF $MODEL SEQ abc GOTO L1\n# L1\nIF $MODEL SEQ xyz GOTO L2\n# L2\n"
              "IF $LINE SEQ abc GOTO L3\n# L3\nIF $GROUP SEQ 16 GOTO L4\n",
        false, {{L"MODEL", L"string", L"abc"}, {L"LINE", L"string", L"abc\n"}, {L"GROUP", L"numeric", L"16"}});
    EXPECT_TRUE(log.Contains("same eSTRING \"MODEL\" = \"abc\""));
    EXPECT_TRUE(log.Contains("diff eSTRING \"MODEL\" \"ABC\" != \"xyz\""));
    EXPECT_TRUE(log.Contains("EOL removed from sRead for correct comparison."));
    EXPECT_TRUE(log.Contains("same eNUMERIC \"GROUP\" = 16"));
}

TEST(ScriptParserTest, RestrictedModeRecordsOnlyTrustSettings)
{
    const std::string script = "SET TRUSTCERTS root.pem\nSET SIPDOMAIN x\nset pkcs12url http://h/id.p12\n";
    EXPECT_EQ(RunScript(script, true), "TRUSTCERTS=root.pem;PKCS12URL=http://h/id.p12; |");
    EXPECT_EQ(RunScript(script, false), "TRUSTCERTS=root.pem;SIPDOMAIN=x;PKCS12URL=http://h/id.p12; |");
}

TEST(ScriptParserTest, SetListPersistsAndGetListStartsEmpty)
{
    CScriptParser parser;
    parser.Parse("SET A 1\nSET B 2\nGET first.cfg\n", false);
    parser.Parse("SET A 3\nGET second.cfg\n", false);
    EXPECT_EQ(Results(parser), "A=3;B=2; | second.cfg");
    EXPECT_EQ(parser.FindSetVariable(L"B"), 1);
    EXPECT_EQ(parser.FindSetVariable(L"b"), -1);
}

TEST(ScriptParserTest, GetVariable)
{
    CScriptParser parser;
    AddVariables(parser, {{L"MODEL", L"string", L"abc\n"},
                          {L"HEX", L"numeric", L"0x1F"},
                          {L"BAD", L"numeric", L"twelve"},
                          {L"ODD", L"list", L"1"},
                          {L"HEX", L"string", L"second"}});
    int type = -5;
    int number = -5;
    CStringW text;
    EXPECT_TRUE(parser.GetVariable(L"MODEL", type, text, number));
    EXPECT_EQ(type, SCRIPT_VARIABLE_STRING);
    EXPECT_EQ(text, L"abc\n");
    EXPECT_TRUE(parser.GetVariable(L"HEX", type, text, number));
    EXPECT_EQ(type, SCRIPT_VARIABLE_NUMERIC);
    EXPECT_EQ(number, 31);
    EXPECT_TRUE(parser.GetVariable(L"BAD", type, text, number));
    EXPECT_EQ(number, -1);

    LogCapture log;
    EXPECT_FALSE(parser.GetVariable(L"model", type, text, number)); // names are case-sensitive
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(parser.GetVariable(L"ODD", type, text, number));
    EXPECT_TRUE(log.Contains("Variable \"ODD\" has the unusable type \"list\""));
}

// Random scripts built from the script's own words and separators end, and
// every result stays within its limits.
TEST(ScriptParserTest, RandomScriptsEnd)
{
    EXPECT_TRUE(RunBounded(
        [] {
            const std::vector<std::string> pieces = {
                "SET", "GET", "GOTO", "IF", "#", "$M", "SEQ", "SLV", "L1", "L2", "\"", " ", "\t",
                "\r",  "\n",  "\r\n", "x",  "\xC3", "\xA9", "\x00", "\xff", "set", "goto", std::string(40, 'y')};
            std::mt19937 random(20261217);
            for (int round = 0; round < 2000; ++round) {
                std::string script;
                int count = static_cast<int>(random() % 200);
                for (int i = 0; i < count; ++i)
                    script += pieces[random() % pieces.size()];
                if (round % 10 == 0)
                    script += std::string(random() % 8000, "ab \"\n"[random() % 5]);
                CScriptParser parser;
                AddVariables(parser, {{L"M", L"string", L"x"}});
                parser.Parse(CStringA(script.data(), static_cast<int>(script.size())), round % 2 == 0);
                for (unsigned i = 0; i < parser.GetSetList().GetCount(); ++i) {
                    const ScriptVar* var = parser.GetSetList().GetAt(static_cast<int>(i));
                    ASSERT_GT(var->name.GetLength(), 0);
                    ASSERT_LE(var->name.GetLength(), CScriptParser::kMaxNameLength);
                    ASSERT_LE(var->value.GetLength(), CScriptParser::kMaxValueLength);
                }
            }
        },
        120));
}

} // namespace
