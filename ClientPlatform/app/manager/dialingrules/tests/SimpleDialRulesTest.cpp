/*
 * Checks how one set of dial rules turns typed numbers into a normalized form and into the digits
 * to dial. Each test fills a settings object, builds the rules from its configuration and runs a
 * table of inputs through both conversions. A changed setting is followed by a new rules object,
 * while the parameter setters are tried on a living one, so both ways of configuring are covered.
 * Where a fallback or a skipped digit has no other visible trace, the captured log is checked as
 * well, and the capture has to exist before the call that logs.
 */
#include "manager/dialingrules/SimpleDialRules.h"

#include "testing/LogCapture.h"
#include "manager/dialingrules/tests/DialTestSettings.h"

#include <gtest/gtest.h>

namespace {

namespace P = Config::Param;

// One input with its two expected results. A null result means that conversion is not called for
// the row, so a row can pin down one direction alone.
struct SRuleRow {
    const wchar_t* input;
    const wchar_t* normalized;
    const wchar_t* dialable;
};

// Runs the rows in order against the same rules object. EXPECT rather than ASSERT lets the later
// rows run after a failure.
void ExpectRows(Control::CSimpleDialRules& rules, std::initializer_list<SRuleRow> rows)
{
    for (const SRuleRow& row : rows) {
        // All rows share the same two EXPECT lines, so the trace with the input is what tells
        // which row failed.
        SCOPED_TRACE(Utils::WideToNarrow(row.input).GetString());
        if (row.normalized) {
            EXPECT_EQ(Utils::CStringW(row.normalized), rules.NormalizeNumber(row.input, false));
        }
        if (row.dialable) {
            EXPECT_EQ(Utils::CStringW(row.dialable), rules.MakeDialable(row.input));
        }
    }
}

TEST(SimpleDialRules, TheUsDialPlanTable)
{
    CDialTestSettings settings;
    settings.SetUsDialPlan();
    Control::CSimpleDialRules rules(settings.Config());
    ExpectRows(rules, {
                          {L"12345", L"12345", L"12345"},
                          {L"123456", L"123456", L"9123456"},
                          {L"5551234", L"+13035551234", L"95551234"},
                          {L"95551234", L"+13035551234", L"995551234"},
                          {L"3035551234", L"+13035551234", L"93035551234"},
                          {L"7205551234", L"+17205551234", L"917205551234"},
                          {L"17205551234", L"+17205551234", L"917205551234"},
                          {L"917205551234", L"+17205551234", L"917205551234"},
                          {L"0114930123456", L"+4930123456", L"90114930123456"},
                          {L"4930123456789", L"+4930123456789", L"94930123456789"},
                          {L"+13035551234", L"+13035551234", L"93035551234"},
                          {L"+4930123456", L"+4930123456", L"90114930123456"},
                          // Longer than national, outside line already there.
                          {L"93035551234", L"+13035551234", L"93035551234"},
                          // Longer than national without a code: its leading 0 goes.
                          {L"0491234567890", L"+491234567890", L"90491234567890"},
                      });
}

TEST(SimpleDialRules, ThePbxPrefixDialsTheExtensionInsideThePbx)
{
    CDialTestSettings settings;
    settings.SetUsDialPlan();
    settings.Set(P::DialPlanPBXPrefix, L"555");
    settings.Set(P::DialPlanExtensionLengthList, L"4");
    Control::CSimpleDialRules four(settings.Config());
    // The length 4 takes the last four digits once the prefix 555 stands in the number: 3035551234
    // gives 1234. 55512345 has five digits behind the prefix and still gives only 2345.
    ExpectRows(four, {
                         {L"3035551234", nullptr, L"1234"},
                         {L"5551234", nullptr, L"1234"},
                         {L"55512345", nullptr, L"2345"},
                     });
    // The list order counts. With 5 first, 55512345 now yields its last five digits, 12345, where
    // the length 4 alone gave 2345.
    settings.Set(P::DialPlanExtensionLengthList, L"5,4");
    Control::CSimpleDialRules fiveOrFour(settings.Config());
    ExpectRows(fiveOrFour, {{L"55512345", nullptr, L"12345"}});
    // A number shorter than the first extension length: the shortest
    // extension length from its end.
    settings.Set(P::DialPlanPBXPrefix, L"55");
    settings.Set(P::DialPlanExtensionLengthList, L"6,2");
    Control::CSimpleDialRules sixOrTwo(settings.Config());
    ExpectRows(sixOrTwo, {{L"55123", nullptr, L"23"}});
}

TEST(SimpleDialRules, TheUkDialPlanDropsAndRestoresTheAreaCodesZero)
{
    CDialTestSettings settings;
    // A local number gets the prefix 020 in front, and the area code's 0 goes when +44 is added:
    // 12345678 becomes 02012345678, which has the 11 national digits, and then +442012345678.
    // Dialing goes the other way: +44 is dropped and 9 and 0 are put before 2012345678.
    settings.Set(P::DialPlanCountryCode, L"44");
    settings.Set(P::DialPlanLocalCallPrefix, L"020");
    settings.Set(P::DialPlanNationalPhoneNumbLengthList, L"11");
    settings.Set(P::DialPlanLongDistanceAccessCode, L"0");
    settings.Set(P::DialPlanOutsideLineAccessCode, L"9");
    Control::CSimpleDialRules rules(settings.Config());
    LogCapture log;
    ExpectRows(rules, {
                          {L"12345678", L"+442012345678", nullptr},
                          {L"+442012345678", nullptr, L"902012345678"},
                          // Without its 0 the number is one digit short.
                          {L"2012345678", L"+442012345678", nullptr},
                          // The long-distance 0 is the number's own.
                          {L"01611234567", nullptr, L"901611234567"},
                      });
    EXPECT_TRUE(log.Contains("NormalizeNumber: skip over 0"));
}

TEST(SimpleDialRules, LengthListsAndTheirFallbacks)
{
    CDialTestSettings settings;
    settings.SetUsDialPlan();
    {
        settings.Set(P::DialPlanNationalPhoneNumbLengthList, L"7,10");
        // The capture starts before the rules are built, because the lengths are logged while the
        // constructor reads the lists.
        LogCapture log;
        Control::CSimpleDialRules rules(settings.Config());
        EXPECT_TRUE(log.Contains("SimpleDialRules: Min National Len: 7"));
        EXPECT_TRUE(log.Contains("SimpleDialRules: Max National Len: 10"));
        // Seven digits are now a national number, and one more behind the
        // long-distance code too.
        ExpectRows(rules, {{L"5551234", L"+15551234", L"915551234"}, {L"15551234", nullptr, L"915551234"}});
    }
    {
        settings.Set(P::DialPlanNationalPhoneNumbLengthList, L"");
        LogCapture log;
        Control::CSimpleDialRules rules(settings.Config());
        EXPECT_TRUE(log.Contains("SimpleDialRules: Max National Len: 10"));
        EXPECT_FALSE(log.Contains("national phone number length is empty")) << "an empty list is 10";
    }
    {
        // Text without a usable length is reported and replaced by the default, 10 for national
        // numbers and 5 for extensions. The empty list above gets the same 10 without that
        // message.
        settings.Set(P::DialPlanNationalPhoneNumbLengthList, L"none");
        settings.Set(P::DialPlanExtensionLengthList, L"-3,x");
        LogCapture log;
        Control::CSimpleDialRules rules(settings.Config());
        EXPECT_TRUE(log.Contains("CSimpleDialRules:: national phone number length is empty. Default to 10"));
        EXPECT_TRUE(log.Contains("CSimpleDialRules:: empty extension list. Default to 5"));
        EXPECT_TRUE(log.Contains("SimpleDialRules: Max National Len: 10"));
        EXPECT_TRUE(log.Contains("SimpleDialRules: Extension Len[0]: 5"));
    }
}

TEST(SimpleDialRules, TheIntegerParametersSwitchTheRulesAndSetOneExtensionLength)
{
    CDialTestSettings settings;
    settings.SetUsDialPlan();
    settings.Set(P::DialPlanExtensionLengthList, L"4,5");
    Control::CSimpleDialRules rules(settings.Config());
    // With two lengths a 3-digit number is no extension.
    ExpectRows(rules, {{L"123", nullptr, L"9123"}});
    // The value 0 does not mean no extensions: the list 4,5 is replaced by the single length 5.
    // 123456 is longer than that, so it still gets the 9.
    rules.SetIntegerParameter(P::DialPlanInternalExtensNumbLength, 0);
    // Exactly one length, 5: every shorter number is an extension too.
    ExpectRows(rules, {{L"123", L"123", L"123"}, {L"1234", nullptr, L"1234"}, {L"123456", nullptr, L"9123456"}});
    // The limit moves with the new length: 12345 was short enough to be an extension under 5 and
    // is now dialed outside as 912345.
    rules.SetIntegerParameter(P::DialPlanInternalExtensNumbLength, 4);
    ExpectRows(rules, {{L"1234", nullptr, L"1234"}, {L"12345", nullptr, L"912345"}});

    // Switched off, both conversions hand the input back unchanged, even a number with a +.
    // Switching on again restores the earlier results, so the plan itself survives the switch.
    rules.SetIntegerParameter(P::DialPlanEnableDialRules, 0);
    ExpectRows(rules, {{L"5551234", L"5551234", L"5551234"}, {L"+4930123456", L"+4930123456", L"+4930123456"}});
    rules.SetIntegerParameter(P::DialPlanEnableDialRules, 1);
    ExpectRows(rules, {{L"5551234", L"+13035551234", L"95551234"}});
}

TEST(SimpleDialRules, StringParametersChangeTheRulesAtOnce)
{
    CDialTestSettings settings;
    settings.SetUsDialPlan();
    Control::CSimpleDialRules rules(settings.Config());
    rules.SetStringParameter(P::DialPlanOutsideLineAccessCode, L"0");
    rules.SetStringParameter(P::DialPlanLocalCallPrefix, L"720");
    // With 720 as the local area the roles swap: 7205551234 needs only the new outside code 0, and
    // 3035551234 becomes long distance, dialed as 0, 1, 3035551234.
    ExpectRows(rules, {{L"7205551234", nullptr, L"07205551234"}, {L"3035551234", nullptr, L"013035551234"}});
}

} // namespace
