// The line display of an H.323 button station: which texts are kept, with
// and without a signed-in agent, and how name, number and called party are
// taken from them.
#include "SessionsTesting.h"

namespace SessionsTest {
namespace {

// One run of a new line: the displays are added in the order listed under the given agent state,
// and the three last texts are what the line must hold afterwards. An empty string means that
// nothing is stored.
struct DisplayCase {
    const char* name;
    int agentState;
    std::vector<QString> displays;
    QString callerLine;
    QString calledLine;
    QString info;
};

// A stored line keeps its "a=" prefix, while the info, data and XKLD texts are kept without
// prefix, label and outer spaces: "a=Info: 12 " becomes "12".
TEST_F(SessionsFixture, TheLineKeepsTheTextsThatDescribeTheCall)
{
    // The rules depend on the agent state. Signed in, "a=Ann to Bob" goes to the called line and
    // leaves the caller line alone, and "a=Queue X" replaces the caller line although it has no
    // digits. With no agent, the length counts: "a=Ann" replaces a longer line, but "a=Ann Smith
    // calls" is longer than "a=Ann  1234", has no number and is dropped.
    const DisplayCase cases[] = {
        {"a prefix and spaces only clear the info", 0, {"a=Info: 12", "a=Data: 77", "a=   "}, "", "", ""},
        {"the data lines", 0, {"a=Info: 12 ", "a=XKLD: 9", "a=Ann  1234"}, "a=Ann  1234", "", "12"},
        {"INTL is removed", 0, {"a=Ann INTL 1234"}, "a=Ann1234", "", ""},
        {"too short", 0, {"a"}, "", "", ""},
        {"signed in: a called line", 1, {"a=Ann  1234", "a=Ann to Bob"}, "a=Ann  1234", "a=Ann to Bob", ""},
        {"signed in: X without a number", 1, {"a=Ann  1234", "a=Queue X"}, "a=Queue X", "", ""},
        {"signed in: no number", 1, {"a=Ann  1234", "a=Please wait"}, "a=Ann  1234", "", ""},
        // Taken again, the conference would empty the called line.
        {"signed in: the same text again",
         1,
         {"a=CONFERENCE 3", "a=Ann to Bob", "a=CONFERENCE 3"},
         "a=CONFERENCE 3",
         "a=Ann to Bob",
         ""},
        {"signed in: withheld", 1, {"a=ANONYMOUS caller"}, "a=ANONYMOUS caller", "", ""},
        {"signed in: a conference empties the called line",
         1,
         {"a=Ann to Bob", "a=CONFERENCE 3"},
         "a=CONFERENCE 3",
         "",
         ""},
        {"no agent: a shorter text replaces", 0, {"a=Ann Smith  1234", "a=Ann"}, "a=Ann", "", ""},
        {"no agent: a shorter conference does not",
         0,
         {"a=Ann Smith  1234", "a=CONFERENCE"},
         "a=Ann Smith  1234",
         "",
         ""},
        {"no agent: a longer text needs a number", 0, {"a=Ann  1234", "a=Ann Smith calls"}, "a=Ann  1234", "", ""},
        {"no agent: or a withheld number",
         0,
         {"a=Ann  1234", "a=Rufnr. unterdr. Anruf"},
         "a=Rufnr. unterdr. Anruf",
         "",
         ""},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The agent state has to be set before the displays are added, because it decides which of
        // them are kept.
        services.agentState = c.agentState;
        // A new line for each case keeps the texts of one case from deciding the next, since what
        // is stored depends on what was there before.
        PhoneLineAppearance line(0);
        for (const QString& display : c.displays)
            line.AddDisplay(display);
        EXPECT_EQ(line.getCallerLine(), c.callerLine);
        EXPECT_EQ(line.getCalledLine(), c.calledLine);
        EXPECT_EQ(line.getInfo(), c.info);
    }
    PhoneLineAppearance line(0);
    for (const char* display : {"a=Info: 12 ", "a=Data: 77", "a=XKLD: 9"})
        line.AddDisplay(display);
    EXPECT_EQ(line.getData(), "77");
    EXPECT_EQ(line.getXkld(), "9");
    line.clearTexts();
    // The joined string is empty just when all three texts are, so one check covers them.
    EXPECT_EQ(line.getInfo() + line.getData() + line.getXkld(), "");
    // Clearing the texts leaves the line's id as it was.
    EXPECT_EQ(line.getLineId(), 0);
}

// The member name is the title of the case, so the expected caller name carries the trailing
// underscore.
struct ParseCase {
    const char* name;
    std::vector<QString> displays;
    QString name_;
    QString number;
    QString calledParty;
};

// AddDisplay stores the lines and parseDisplay takes them apart afterwards: name and number come
// from the caller line, the called party from the called line.
TEST_F(SessionsFixture, NameNumberAndCalledPartyComeFromTheStoredTexts)
{
    // A text of 33 characters is cut to its first 17 without its parts being alike:
    // "12345678901234567" is followed by "8901234567890123".
    const QString digits33 = "123456789012345678901234567890123";
    // The halves are "1234567890123456" and "7890123456789012". As they differ, the 32 characters
    // stay whole.
    const QString differing32 = "12345678901234567890123456789012";
    // Here both halves are the same 16 digits, so one copy is kept as name and number.
    const QString repeated32 = "1234567890123456" + QString("1234567890123456");
    const ParseCase cases[] = {
        {"name, two spaces, number", {"a=Ann Smith  1234"}, "Ann Smith", "1234", ""},
        {"one space", {"a=Ann 1234"}, "Ann", "1234", ""},
        {"no space", {"a=1234"}, "1234", "1234", ""},
        {"marked X", {"a=Ann  1234 X"}, "Ann", "1234", ""},
        {"called party after to, without CR", {"a=Ann  1234", "a=Ann to Sales CR"}, "Ann", "1234", "Sales"},
        {"called party after zu", {"a=Ann  1234", "a=Anruf zu Vertrieb"}, "Ann", "1234", "Vertrieb"},
        {"called party after **", {"a=Ann  1234", "a=Ann ** Hotline"}, "Ann", "1234", "Hotline"},
        {"33 characters", {"a=" + digits33}, digits33.left(17), digits33.left(17), ""},
        {"32 characters with differing halves", {"a=" + differing32}, differing32, differing32, ""},
        {"32 characters repeated", {"a=" + repeated32}, repeated32.left(16), repeated32.left(16), ""},
    };
    // With an agent signed in, the texts with "to", "zu" and "**" land on the called line, from
    // which the called party is read.
    services.agentState = 1;
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneLineAppearance line(1);
        for (const QString& display : c.displays)
            line.AddDisplay(display);
        line.parseDisplay();
        EXPECT_EQ(line.getName(), c.name_);
        EXPECT_EQ(line.getNumber(), c.number);
        EXPECT_EQ(line.getCalledParty(), c.calledParty);
    }
    // A caller line without a number is not parsed.
    PhoneLineAppearance line(1);
    // This text is stored as the caller line, as the signed-in case of the test above shows, so
    // the empty name below comes from the parsing and not from a dropped text.
    line.AddDisplay("a=Queue X");
    line.parseDisplay();
    EXPECT_EQ(line.getName(), "");
}

} // namespace
} // namespace SessionsTest
