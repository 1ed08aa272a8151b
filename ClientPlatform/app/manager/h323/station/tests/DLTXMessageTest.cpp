/*
 * Checks the message classes without a processor: the bytes Encode writes for uplink messages, the
 * text Dump gives, and the name tables behind that text. The last tests cover the output
 * formatter, whose indents and line breaks have the same form as in the dumps. Texts are compared
 * in full, so a changed space or line end in a dump fails here.
 */
#include "manager/h323/station/DLTXMessage.h"
#include "manager/h323/station/OutputFormatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace H323Control;

// Returns the bytes written, or the negative result as the single element. A message that writes
// nothing gives an empty vector, which keeps it apart from a failure. The 0xEE filling makes a
// byte that was counted but not written stand out.
std::vector<int> Encoded(CDLTXMessage& message, int capacity = 8)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity), 0xEE);
    const int n = message.Encode(buffer.data(), capacity);
    if (n < 0)
        return {n};
    return std::vector<int>(buffer.begin(), buffer.begin() + n);
}

std::wstring Dump(const CDLTXMessage& message)
{
    return message.Dump().GetString();
}

TEST(DLTXMessageTest, UplinkMessagesEncodeToTheirFiveBytes)
{
    CDigitPress five;
    five.digit = 5;
    EXPECT_EQ((std::vector<int>{0x05, 0x38, 0x00, 0x7F, 0x05}), Encoded(five));
    CDigitPress zero;
    zero.digit = 0;
    // Digit 0 travels as 10, and Encode changes the message's own field to match, as the next
    // check shows. The message is therefore not the same after encoding.
    EXPECT_EQ((std::vector<int>{0x05, 0x38, 0x00, 0x7F, 0x0A}), Encoded(zero));
    EXPECT_EQ(10, zero.digit);
    CDigitPress pause;
    pause.digit = 128;
    // 138 is 128 + 10.
    EXPECT_EQ((std::vector<int>{0x05, 0x38, 0x00, 0x7F, 138}), Encoded(pause));
    CButtonStateChange press;
    press.module = 2;
    press.buttonNumber = 7;
    // The module goes into the fourth byte, 0x62 for module 2, and the button number into the
    // fifth.
    EXPECT_EQ((std::vector<int>{0x05, 0x38, 0x00, 0x62, 0x07}), Encoded(press));
    CHookStateChange hook;
    hook.hookState = 2;
    EXPECT_EQ((std::vector<int>{0x05, 0x38, 0x00, 0x80, 0x02}), Encoded(hook));
    CSwitchHookQueryResponse answer;
    answer.hookState = 1;
    EXPECT_EQ((std::vector<int>{0x05, 0x38, 0x00, 0x81, 0x01}), Encoded(answer));
    CDisconnect downlink;
    // A downlink message reports zero bytes, not an error.
    EXPECT_EQ(std::vector<int>{}, Encoded(downlink));
}

TEST(DLTXMessageTest, ABufferUnderFiveBytesTakesNothing)
{
    CDigitPress zero;
    zero.digit = 0;
    CButtonStateChange press;
    CHookStateChange hook;
    for (CDLTXMessage* message : std::initializer_list<CDLTXMessage*>{&zero, &press, &hook}) {
        std::vector<uint8_t> buffer(4, 0xEE);
        // The size has to be checked before anything else: neither the buffer nor the digit may
        // change on failure. Had 0 already become 10, the check after the loop would fail.
        EXPECT_EQ(-1, message->Encode(buffer.data(), 4)) << message->GetType();
        EXPECT_EQ(std::vector<uint8_t>(4, 0xEE), buffer);
    }
    EXPECT_EQ(0, zero.digit);
}

TEST(DLTXMessageTest, DumpsNameTheMessageAndItsFields)
{
    CLampUpdate lamp;
    lamp.module = 1;
    lamp.lampColour = 1;
    lamp.buttonNumber = 5;
    lamp.lampState = 15;
    EXPECT_EQ(L"Lamp Update\r\n{\r\n\tModule: Feature\r\n\tType: Green\r\n\tNumber: 5\r\n\tState: Steady On\r\n}",
              Dump(lamp));
    CRingerUpdate ringer;
    ringer.ringerState = 0x4B;
    EXPECT_EQ(L"Ringer Update\r\n{\r\n\tState: Standard\r\n}", Dump(ringer));
    CDigitPress digit;
    digit.digit = 5;
    // An uplink type has no entry in the name table. The fallback name ends in its own line feed,
    // which is why \n stands before \r\n here.
    EXPECT_EQ(L"UNKNOWN MSG\n\r\n{\r\n\tDigit: 5\r\n}", Dump(digit));
    CHookStateChange hook;
    hook.hookState = 4;
    EXPECT_EQ(L"UNKNOWN MSG\n\r\n{\r\n\tState: On Hook (Shared Control)\r\n}", Dump(hook));
    CButtonStateChange press;
    // A fresh message has no module and button number -1, and both show in the dump.
    EXPECT_EQ(L"UNKNOWN MSG\n\r\n{\r\n\tModule: Undefined\r\n\tNumber: -1\r\n}", Dump(press));
    // Messages without dumped fields give the bare name, with no braces.
    EXPECT_EQ(L"UNKNOWN MSG\n", Dump(CEscT()));
    EXPECT_EQ(L"Service Link Up", Dump(CServiceLinkUp()));
    EXPECT_EQ(L"Load Call Log Entry\r\n{\r\n\tType: type\r\n}", Dump(CLoadCallLogEntry()));
}

TEST(DLTXMessageTest, LabelDumpsShowTheirFlags)
{
    CProgramButtonLabel label;
    label.buttonNumber = 9;
    label.callAppearance = true;
    label.utf8 = true;
    label.label = L"Ola";
    EXPECT_EQ(L"Program Button Label\r\n{\r\n\tButton Number: 9\r\n\tFor Key Expansion Unit: false\r\n"
              L"\tUser Edit Allowed: false\r\n\tCall Appearance: true\r\n\tBridged Appearance: false\r\n"
              L"\tLast Message: false\r\n\tMessage is Label Extension: false\r\n\tMessage is UTF-8:true\r\n"
              L"\tLabel: Ola\r\n}",
              Dump(label));
    CProgramAlternateButtonLabel alternate;
    alternate.buttonNumber = 3;
    alternate.forKeyExpansionUnit = true;
    alternate.label = "alt";
    EXPECT_EQ(L"Program Alternate Button Label\r\n{\r\n\tButton Number: 3\r\n\tDynamic Label: false\r\n"
              L"\tFor Key Expansion Unit: true\r\n\tLast Message: false\r\n\tMessage is Label Extension: false\r\n"
              L"\tMessage is UTF-8: false\r\n\tLabel: alt\r\n}",
              Dump(alternate));
    // The Set Dynamic Mode line depends on this flag: the dump above, with a label that is not
    // dynamic, leaves it out.
    alternate.dynamicLabel = true;
    EXPECT_NE(std::wstring::npos, Dump(alternate).find(L"\tDynamic Label: true\r\n\tSet Dynamic Mode: false\r\n"));
}

TEST(DLTXMessageTest, ADisplayBufferDumpsItsNestedMessages)
{
    CLoadPrimaryDisplayBuffer display;
    EXPECT_EQ(L"Load Primary Display Buffer\r\n{\r\n}", Dump(display));
    // Slots 0 and 1 stay empty and must be passed over. The nested dump is indented by one tab
    // inside the braces.
    display.nested[2] = std::make_unique<CDisconnect>();
    EXPECT_EQ(L"Load Primary Display Buffer\r\n{\r\n\tDisconnect\r\n}", Dump(display));
}

TEST(DLTXMessageTest, NameTables)
{
    EXPECT_EQ(std::wstring(L"Display Control"), GetDLTXMessageName(24));
    EXPECT_EQ(std::wstring(L"Nondestructive Identification Request"), GetDLTXMessageName(36));
    EXPECT_EQ(std::wstring(L"Switch Capabilities"), GetDLTXMessageName(44));
    // Numbers without a name, inside the range as well as past its end, share one fallback text.
    for (int type : {0, 4, 10, 45, 48})
        EXPECT_EQ(std::wstring(L"UNKNOWN MSG\n"), GetDLTXMessageName(type)) << type;
    EXPECT_EQ(std::wstring(L"Unknown"), GetDLTXHookStateName(6));
    EXPECT_EQ(std::wstring(L"Terminal (2)"), GetDLTXModuleName(6));
    EXPECT_EQ(std::wstring(L"Unknown"), GetDLTXModuleName(7));
    // The lamp names follow the values of LampState, which has gaps: 13 is named, 1 is not.
    EXPECT_EQ(std::wstring(L"Broken Flutter"), GetDLTXLampStateName(13));
    EXPECT_EQ(std::wstring(L"Unknown"), GetDLTXLampStateName(1));
    EXPECT_EQ(std::wstring(L"Unknown"), GetDLTXLampColourName(2));
    EXPECT_EQ(std::wstring(L"Test (Repetitive)"), GetDLTXRingerStateName(79));
    EXPECT_EQ(std::wstring(L"Unknown"), GetDLTXRingerStateName(66));
}

// The line break goes in front of a new piece, not behind the last one, so the text never ends in
// an empty line.
TEST(OutputFormatterTest, LinesAreIndentedAndSeparatedByCrLf)
{
    Utils::COutputFormatter out;
    out.AppendLine(L"A");
    out.IncreaseIndent();
    out.AppendLine(L"B");
    // No space is put between name and value; a caller who wants one includes it in the name, as
    // "flag " does in the next test.
    out.AppendBool(L"C", true);
    EXPECT_EQ(L"A\r\n\tB\r\n\tCtrue", std::wstring(out.GetText().GetString()));
    // A line feed inside the text stays a bare line feed, but the line after it gets the indent
    // too.
    out.AppendLine(L"%s", L"D\nE");
    EXPECT_EQ(L"A\r\n\tB\r\n\tCtrue\r\n\tD\n\tE", std::wstring(out.GetText().GetString()));
    // Empty text adds nothing, not even a break: F1 follows E after a single line break.
    out.AppendLine(L"");
    out.Append(L"");
    out.Append(L"F%d", 1);
    EXPECT_EQ(L"A\r\n\tB\r\n\tCtrue\r\n\tD\n\tE\r\n\tF1", std::wstring(out.GetText().GetString()));
}

TEST(OutputFormatterTest, TheIndentNeverGoesBelowNone)
{
    Utils::COutputFormatter out;
    // A decrease with no indent left has no effect. Were it counted below zero, a later increase
    // would come out one tab short.
    out.DecreaseIndent();
    out.Append(L"");
    out.AppendLine(L"x");
    EXPECT_EQ(L"x", std::wstring(out.GetText().GetString()));
    Utils::COutputFormatter fresh;
    fresh.IncreaseIndent();
    fresh.DecreaseIndent();
    fresh.DecreaseIndent();
    fresh.AppendBool(L"flag ", false);
    EXPECT_EQ(L"flag false", std::wstring(fresh.GetText().GetString()));
}

} // namespace
