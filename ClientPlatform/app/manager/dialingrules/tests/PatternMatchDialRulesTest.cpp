/*
 * Checks the pattern rules read from an XML document: which rule answers for a number, what it
 * makes of it, and what happens to faulty, incomplete or missing input. Rule builds one element as
 * text, and Read writes the document to a temporary file and loads a rule set from it. The tests
 * then call MakeDialable or NormalizeNumber, where an empty result means that no rule answered.
 */
#include "manager/dialingrules/PatternMatchDialRules.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A rule element with the children given (name, value), named as the test
// says.
std::string Rule(const std::string& element, std::initializer_list<std::pair<const char*, std::string>> children)
{
    // The values go in as they are, without XML escaping, so they must not hold characters such as
    // '<' or '&'.
    std::string text = "<" + element + ">";
    for (const auto& child : children)
        text += std::string("<") + child.first + ">" + child.second + "</" + child.first + ">";
    return text + "</" + element + ">";
}

class PatternRulesFile : public ::testing::Test {
protected:
    // The rules of a document with this text, read from a file.
    Control::CPatternMatchDialRules& Read(const std::string& text)
    {
        const std::string path = folder.Path() + "/dialingRules.xml";
        // The temporary stream closes the file at the end of this statement, before the
        // constructor below reads it.
        std::ofstream(path) << text;
        // Replaces the set of an earlier Read, so a reference returned before is no longer valid
        // after this.
        rules = std::make_unique<Control::CPatternMatchDialRules>(Utils::NarrowToWide(path.c_str()));
        return *rules;
    }

    TempDir folder;
    std::unique_ptr<Control::CPatternMatchDialRules> rules;
};

TEST_F(PatternRulesFile, RulesTransformInDocumentOrderWithinTheirDigitWindow)
{
    // The first rule that fits wins. 0201234567 has 10 digits, loses its 0 and gets the 9,
    // although the fourth rule would fit as well. 0114930123456 has 13 digits, too many for the
    // first rule, and the third finds 49 inside it before the fourth is asked. For +4930123456 the
    // delete length 3 takes +49, and 0 goes in front of 30123456.
    Control::CPatternMatchDialRules& read =
        Read("<rules>" +
             Rule("DialingRulesPattern", {{"type", "0"},
                                          {"pattern", "^0"},
                                          {"minLength", "10"},
                                          {"maxLength", "11"},
                                          {"deleteLength", "1"},
                                          {"subString", "9"}}) +
             Rule("DialingRulesPattern", {{"type", "0"},
                                          {"pattern", "+49"},
                                          {"minLength", "1"},
                                          {"maxLength", "20"},
                                          {"deleteLength", "3"},
                                          {"subString", "0"}}) +
             Rule("DialingRulesPattern",
                  {{"type", "0"}, {"pattern", "49"}, {"minLength", "1"}, {"maxLength", "20"}, {"subString", "8"}}) +
             Rule("DialingRulesPattern",
                  {{"type", "0"}, {"pattern", "^0"}, {"minLength", "1"}, {"maxLength", "20"}, {"subString", "7"}}) +
             Rule("DialingRulesPattern", {{"type", "0"},
                                          {"pattern", "^6"},
                                          {"minLength", "4"},
                                          {"maxLength", "5"},
                                          {"deleteLength", "5"},
                                          {"subString", "55"}}) +
             "</rules>");
    struct SCase {
        const wchar_t* number;
        const wchar_t* dialable;
    } const cases[] = {
        {L"0201234567", L"9201234567"},        // the first rule
        {L"020123456789", L"7020123456789"},   // 12 digits: past the first rule's window
        {L"+4930123456", L"030123456"},        // the escaped literal plus; the '+' counts
        {L"0114930123456", L"80114930123456"}, // unanchored: found inside the number
        {L"5551234", L""},                     // no rule: no answer
        {L"61234", L"55"},                     // the delete length takes all of it
        {L"6123", L"556123"},                  // shorter than the delete length: kept whole
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Utils::CStringW(c.dialable), read.MakeDialable(c.number))
            << Utils::WideToNarrow(c.number).GetString();
}

TEST_F(PatternRulesFile, TypeZeroMakesDialableAndEveryOtherTypeNormalizes)
{
    // The names of the root and of the rule elements do not matter, and the child names are read
    // without regard to case. An absent minLength or deleteLength does no harm.
    Control::CPatternMatchDialRules& read =
        Read("<any>" + Rule("one", {{"type", "1"}, {"pattern", "^5"}, {"maxlength", "20"}, {"substring", "+1303"}}) +
             Rule("two", {{"TYPE", "2"}, {"Pattern", "^7"}, {"MaxLength", "20"}, {"SubString", "+1"}}) +
             Rule("three", {{"type", "0"}, {"pattern", "^5"}, {"maxlength", "20"}, {"substring", "9"}}) + "</any>");
    // Rules one and three both match ^5; the type decides which of them is asked.
    EXPECT_EQ(Utils::CStringW(L"+13035551234"), read.NormalizeNumber(L"5551234", false));
    EXPECT_EQ(Utils::CStringW(L"+17205551234"), read.NormalizeNumber(L"7205551234", true));
    EXPECT_EQ(Utils::CStringW(L"95551234"), read.MakeDialable(L"5551234"));
    // The only rule for a leading 7 has type 2, so there is no dialable form.
    EXPECT_EQ(Utils::CStringW(), read.MakeDialable(L"7205551234"));
}

TEST_F(PatternRulesFile, MissingElementsKeepTheirDefaults)
{
    Control::CPatternMatchDialRules& read = Read("<r>" + Rule("noMax", {{"pattern", "#"}, {"substring", "A"}}) +
                                                 Rule("noPattern", {{"maxlength", "4"}, {"substring", "B"}}) + "</r>");
    // Without a maximum only a number without digits fits the window.
    EXPECT_EQ(Utils::CStringW(L"A#"), read.MakeDialable(L"#"));
    // A rule without a pattern takes any number whose digits fit the window, here up to four. The
    // absent type counts as 0, since MakeDialable finds both rules.
    EXPECT_EQ(Utils::CStringW(L"B1234"), read.MakeDialable(L"1234"));
    EXPECT_EQ(Utils::CStringW(), read.MakeDialable(L"12345"));
}

TEST_F(PatternRulesFile, BadRecordsAreDroppedOrNeverMatch)
{
    LogCapture log;
    // Rules a and b stand before c and would win if they were usable. The negative minLength drops
    // a while reading, and the unclosed group in b is no valid expression, so 123 falls to c.
    Control::CPatternMatchDialRules& read =
        Read("<r>" + Rule("a", {{"pattern", "^1"}, {"minlength", "-1"}, {"maxlength", "9"}, {"substring", "A"}}) +
             Rule("b", {{"pattern", "^1("}, {"maxlength", "9"}, {"substring", "B"}}) +
             Rule("c", {{"pattern", "^1"}, {"maxlength", "9"}, {"substring", "C"}}) + "</r>");
    EXPECT_TRUE(log.Contains("CPatternMatchDialRules::AddToList: minLength invalid (-1 < 0)"));
    EXPECT_EQ(Utils::CStringW(L"C123"), read.MakeDialable(L"123"));
}

TEST_F(PatternRulesFile, AnEmptyDocumentHasNoRules)
{
    LogCapture log;
    Control::CPatternMatchDialRules& read = Read("");
    EXPECT_TRUE(log.Contains("CPatternMatchDialRules::Deserialize: xml doxumnet is empty."));
    // An empty file gives a usable object without rules; the lookup itself then logs that none are
    // defined.
    EXPECT_EQ(Utils::CStringW(), read.MakeDialable(L"123"));
    EXPECT_TRUE(log.Contains("CPatternMatchDialRules::GetTranformedString: no rules defined"));
}

TEST(PatternRules, AMissingDocumentIsNotInitialized)
{
    TempDir folder;
    // The folder is new and nothing is written to it, so the document surely does not exist.
    const Utils::CStringW path = Utils::NarrowToWide((folder.Path() + "/dialingRules.xml").c_str());
    EXPECT_FALSE(Control::CPatternMatchDialRules::RulesFileExists(path));
    LogCapture log;
    // Construction succeeds without the document. Each lookup answers with an empty text, and the
    // log tells this case from a document without rules.
    Control::CPatternMatchDialRules rules(path);
    EXPECT_EQ(Utils::CStringW(), rules.NormalizeNumber(L"123", false));
    EXPECT_TRUE(log.Contains("CPatternMatchDialRules::NormalizeNumber - not initialized"));
}

} // namespace
