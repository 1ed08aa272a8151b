// The body encoding rules as the records apply them: tri-state and other
// booleans, numbers, the address split, the PUB payload, xsi:nil and the
// elements left out, the lists' second names and GetAt.
#include "adaptor/data/qpr/AddressSplit.h"
#include "adaptor/data/qpr/PubPayload.h"
#include "adaptor/data/qpr/QPRConfigRecords.h"
#include "adaptor/data/qpr/QPRRecords.h"
#include "testing/SoapBodyText.h"
#include "testing/TestText.h"
#include "core/xml/Markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SoapBodyText::Lines;
using TestText::Str;

// Reads a record from the text's first element.
template <class R>
R ReadRecordText(const wchar_t* text)
{
    // The document's outer element plays the part of the record's own element. SetDoc parses the
    // text and FindElem makes that element current, which is where Deserialize expects to start.
    XML::CMarkup xml;
    EXPECT_TRUE(xml.SetDoc(text) && xml.FindElem()) << Str(text);
    R record;
    record.Deserialize(xml);
    // Deserialize goes into the children and has to come back out. A reader that walks a list of
    // items continues from the current element, so a record that stayed inside would upset the
    // items after it. The check also means that test documents must name their outer element r.
    EXPECT_EQ(xml.GetTagName(), Utils::CStringW(L"r")) << "the record's element is current again";
    return record;
}

// Serialize writes the content of a record, not the element around it, so the caller adds r first.
// The result is the whole document text with its line ends, ready for an exact comparison with
// Lines.
template <class R>
std::wstring WrittenRecord(const R& record)
{
    XML::CMarkup xml;
    xml.AddElem(L"r");
    record.Serialize(xml);
    return Str(xml.GetDoc());
}

TEST(RecordRule, TriStateReadsPresenceAndLowerCaseTrue)
{
    struct {
        const wchar_t* text;
        bool value;
    } const cases[] = {{L"TRUE", true}, {L"true", true}, {L"yes", false}, {L"ignore", false}, {L"", false}};
    for (const auto& c : cases) {
        const std::wstring doc = L"<r><Address>a</Address><IsBuddy>" + std::wstring(c.text) + L"</IsBuddy></r>";
        const auto contact = ReadRecordText<QPR::CQPRContact>(doc.c_str());
        // The existence of the element alone sets present, whatever its text: even an empty
        // IsBuddy is present, with the value false.
        EXPECT_TRUE(contact.isBuddy.present) << Str(c.text);
        EXPECT_EQ(contact.isBuddy.value, c.value) << Str(c.text);
    }
    // Absent until read or set, and written "ignore" while absent; read back
    // it is a present false.
    QPR::CQPRContact absent;
    EXPECT_FALSE(absent.isBuddy.present);
    EXPECT_NE(WrittenRecord(absent).find(L"<IsBuddy>ignore</IsBuddy>"), std::wstring::npos);
    const std::wstring again = WrittenRecord(absent);
    XML::CMarkup xml;
    // Parsed by hand rather than through ReadRecordText so that a text that does not parse ends
    // the test here, before the record is read from it.
    ASSERT_TRUE(xml.SetDoc(again.c_str()) && xml.FindElem());
    QPR::CQPRContact reread;
    reread.Deserialize(xml);
    EXPECT_TRUE(reread.isBuddy.present);
    EXPECT_FALSE(reread.isBuddy.value);
}

TEST(RecordRule, CapabilityFlags)
{
    // The same text goes through three different rules. "True" is no number, so VideoCap is false;
    // it is not exactly "true", so IPVideoEnable is false; App ignores case and is true. "-3" is a
    // number other than 0, so it sets VideoCap and neither of the others.
    struct {
        const wchar_t* text;
        bool videoCap; // VideoCap: a number that is not 0
        bool ipVideo;  // IPVideoEnable: exactly "true"
        bool app;      // App: "true" in any case
    } const cases[] = {
        {L"1", true, false, false},  {L"true", false, true, true}, {L"True", false, false, true},
        {L"-3", true, false, false}, {L"0", false, false, false},  {L"", false, false, false},
    };
    for (const auto& c : cases) {
        const std::wstring t = c.text;
        const auto row = ReadRecordText<QPR::CQPRSearchResult>((L"<r><VideoCap>" + t + L"</VideoCap></r>").c_str());
        EXPECT_EQ(row.videoCapable, c.videoCap) << t;
        const auto video =
            ReadRecordText<QPR::CQPRVideoInfo>((L"<r><IPVideoEnable>" + t + L"</IPVideoEnable></r>").c_str());
        EXPECT_TRUE(video.ipVideoEnabled.present) << t;
        EXPECT_EQ(video.ipVideoEnabled.value, c.ipVideo) << t;
        // The document has no element for the softphone flag, so it must stay absent; reading one
        // flag of the record may not touch the other.
        EXPECT_FALSE(video.softphoneVideoEnabled.present);
        const auto button = ReadRecordText<QPR::CQPRButtonData>((L"<r><App>" + t + L"</App></r>").c_str());
        EXPECT_EQ(button.app, c.app) << t;
    }
}

TEST(RecordRule, HandleSubtypeSpellingsAndCounts)
{
    // Element names are matched with their case, and the two records use different spellings: a
    // search result reads HandleSubType, a handle reads HandleSubtype. The other spelling stands
    // first in each document, so a reader that ignored case would pick up "wrong".
    const auto row = ReadRecordText<QPR::CQPRSearchResult>(
        L"<r><HandleSubtype>wrong</HandleSubtype><HandleSubType>right</HandleSubType></r>");
    EXPECT_EQ(row.handleSubtype, L"right");
    const auto handle = ReadRecordText<QPR::CQPRHandle>(L"<r><HandleSubType>wrong</HandleSubType>"
                                                        L"<HandleSubtype>right</HandleSubtype></r>");
    EXPECT_EQ(handle.handleSubtype, L"right");

    // NoOfElements: empty -1, absent 0, a number as read, no digits 0.
    struct {
        const wchar_t* doc;
        int32_t count;
    } const counts[] = {{L"<r><NoOfElements/></r>", -1},
                        {L"<r/>", 0},
                        {L"<r><NoOfElements> 12abc</NoOfElements></r>", 12},
                        {L"<r><NoOfElements>x</NoOfElements></r>", 0},
                        {L"<r><NoOfElements>-4</NoOfElements></r>", -4}};
    for (const auto& c : counts) {
        // Both list records go through the same documents, since they must agree on the count
        // rule. " 12abc" gives 12: the blank is skipped and reading stops at the first letter.
        EXPECT_EQ(ReadRecordText<QPR::CQPRHandlesList>(c.doc).count, c.count) << Str(c.doc);
        EXPECT_EQ(ReadRecordText<QPR::CQPRListOfHandles>(c.doc).count, c.count) << Str(c.doc);
    }
}

TEST(RecordRule, SplitAddressAndExtension)
{
    // The text is split when it holds both "@" and "qoext". It is then cut at each ";", empty
    // parts are dropped, the part with "@" becomes the address and the one with "qoext=" gives the
    // extension. For "a@x;qoext=1;b@y;qoext=2" later parts replace earlier ones, leaving "b@y" and
    // "2".
    struct {
        const wchar_t* in;
        const wchar_t* address;
        const wchar_t* extension;
    } const cases[] = {
        {L"ola@example.org;qoext=1234", L"ola@example.org", L"1234"},
        {L"qoext=1234;ola@example.org", L"ola@example.org", L"1234"},
        {L"ola@example.org;user=phone", L"ola@example.org;user=phone", L""}, // no qoext: kept whole
        {L"5678;qoext=12", L"5678;qoext=12", L"12"},                         // no "@": kept whole
        {L"a@x;qoext=1;b@y;qoext=2", L"b@y", L"2"},                          // the last one wins
        {L";;a@x;;qoext=9;", L"a@x", L"9"},
        {L"a@x;qoext", L"a@x", L""},                   // split, no value
        {L"a@x;xqoext=7qoext=8", L"a@x", L"7qoext=8"}, // after the first "qoext="
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        Utils::CStringW address = c.in;
        // Starts with old content to show that the function replaces the extension in each case,
        // clearing it when the input has none. Without that a caller who reuses the variable would
        // keep the extension of the previous address.
        Utils::CStringW extension = L"stale";
        // The address is input and output at once: it goes in whole and comes back shortened, or
        // unchanged where no split applies.
        QPR::SplitAddressAndExtension(address, extension);
        EXPECT_EQ(Str(address), c.address) << Str(c.in);
        EXPECT_EQ(Str(extension), c.extension) << Str(c.in);
    }
}

TEST(RecordRule, PubPayloadIsWrittenOnlyForPubButtons)
{
    // In the reply the payload is made of child elements. The reader turns them back into one
    // string, including the outer tags and with entities decoded.
    auto button = ReadRecordText<QPR::CQPRButtonData>(
        L"<r><ButtonType>PUB</ButtonType><PUBPayload><a x=\"1\">t&amp;u</a><b/></PUBPayload></r>");
    EXPECT_EQ(button.pubPayload, L"<PUBPayload><a x=\"1\">t&u</a><b/></PUBPayload>");
    // Writing is not the mirror image of reading: the outer tags are taken off the stored string
    // and the inside is written as escaped text, so the element then holds one text and no child
    // elements.
    EXPECT_NE(WrittenRecord(button).find(L"<PUBPayload>&lt;a x=\"1\"&gt;t&amp;u&lt;/a&gt;&lt;b/&gt;</PUBPayload>"),
              std::wstring::npos)
        << WrittenRecord(button);
    // The type is compared with its case. "pub" is not "PUB", so the payload is left out of the
    // text although the field still holds it.
    button.buttonType = L"pub";
    EXPECT_EQ(WrittenRecord(button).find(L"PUBPayload"), std::wstring::npos);

    // The text runs from the first opening tag to the first closing tag after it, and anything
    // outside is dropped: the second row, with junk in front and a closing tag too many, still
    // gives "x". If either tag is missing, or they come in the wrong order, the result is empty.
    struct {
        const wchar_t* payload;
        const wchar_t* text;
    } const texts[] = {{L"<PUBPayload>x</PUBPayload>", L"x"},
                       {L"junk<PUBPayload>x</PUBPayload></PUBPayload>", L"x"},
                       {L"<PUBPayload>x", L""},
                       {L"x</PUBPayload>", L""},
                       {L"</PUBPayload><PUBPayload>", L""},
                       {L"<PUBPayload></PUBPayload>", L""}};
    for (const auto& t : texts)
        EXPECT_EQ(Str(QPR::PubPayloadText(t.payload)), t.text) << Str(t.payload);
    QPR::CQPRButtonData empty;
    empty.buttonType = L"PUB";
    // A PUB button without a payload still writes the element, self-closed; it is the type that
    // decides whether the element appears, not the content.
    EXPECT_NE(WrittenRecord(empty).find(L"<PUBPayload/>"), std::wstring::npos);
}

TEST(RecordRule, ButtonWritesTriStatesOnlyWhenPresent)
{
    QPR::CQPRButtonData button;
    button.location = 2;
    // Setting false is not the same as leaving the flag alone: Set makes it present, so ListenOnly
    // appears as false below while the flags never set are missing from the text.
    button.listenOnly.Set(false);
    // App and Media are plain booleans and are written even when false, like the empty strings and
    // the zero LineID. The empty FNU array is also written, with size 0.
    EXPECT_EQ(WrittenRecord(button),
              Lines({L"<r>", L"<Location>2</Location>", L"<ButtonType/>", L"<Label/>", L"<LineID>0</LineID>",
                     L"<Address/>", L"<FNUType/>", L"<PUBType/>", L"<App>false</App>", L"<Media>false</Media>",
                     L"<ListenOnly>false</ListenOnly>",
                     L"<FNUInfo xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:FNUData[0]\"/>", L"</r>"}));
}

TEST(RecordRule, EmptyFieldsLeftOutOrNil)
{
    QPR::CQPRContactPhone phone;
    phone.phoneNumber = L"12";
    // Empty fields are treated in four ways here: Label_1 is left out, Label_2 and PrefixTelNum
    // are marked nil, Category and Type are empty elements, and the unset speed dial flag becomes
    // "ignore". A shared rule for empty fields would break this text.
    EXPECT_EQ(WrittenRecord(phone), Lines({L"<r>", L"<PhoneNumber>12</PhoneNumber>", L"<Label_2 xsi:nil=\"true\"/>",
                                           L"<Category/>", L"<Type/>", L"<SpeedDialEnable>ignore</SpeedDialEnable>",
                                           L"<PrefixTelNum xsi:nil=\"true\"/>", L"</r>"}));
    phone.label1 = L"one";
    phone.label2 = L"two";
    phone.prefix = L"9";
    phone.speedDialEnabled.Set(true);
    const std::wstring full = WrittenRecord(phone);
    EXPECT_NE(full.find(L"<Label_1>one</Label_1>\r\n<Label_2>two</Label_2>"), std::wstring::npos);
    EXPECT_NE(full.find(L"<SpeedDialEnable>true</SpeedDialEnable>\r\n<PrefixTelNum>9</PrefixTelNum>"),
              std::wstring::npos);

    QPR::CQPRContact contact;
    contact.parentGroup = L"g"; // nil whatever the content
    EXPECT_NE(WrittenRecord(contact).find(L"<ParentGroup xsi:nil=\"true\">g</ParentGroup>"), std::wstring::npos);
    // The search text has no closing bracket, so it rules out any element whose name begins with
    // Name, with or without attributes.
    EXPECT_EQ(WrittenRecord(contact).find(L"<Name"), std::wstring::npos);

    QPR::CQPRIdentity identity;
    identity.address = L"a@x";
    // Identity records leave out the fields that are empty, unlike the phone above, so one address
    // gives exactly one child element.
    EXPECT_EQ(WrittenRecord(identity), Lines({L"<r>", L"<Address>a@x</Address>", L"</r>"}));
    QPR::CQPRDeviceIdentity device;
    device.deviceHandle = L"d";
    EXPECT_EQ(WrittenRecord(device), Lines({L"<r>", L"<DeviceHandle>d</DeviceHandle>", L"</r>"}));
    EXPECT_EQ(WrittenRecord(QPR::CQPRSearchCriteria()), L"<r/>\r\n");
}

TEST(RecordRule, ListsFindTheirArrayByEitherName)
{
    const auto timers = ReadRecordText<QPR::CQPRTimerListInfo>(
        L"<r><ListOfTimers><item><TimerName>a</TimerName></item></ListOfTimers></r>");
    ASSERT_EQ(timers.timers.GetCount(), 1u);
    // Either name is accepted on reading, but writing uses TimerList, so a record read from
    // ListOfTimers changes its element name when written.
    EXPECT_NE(WrittenRecord(timers).find(L"<TimerList "), std::wstring::npos);
    // TimerList wins over ListOfTimers wherever it stands.
    const auto both = ReadRecordText<QPR::CQPRTimerListInfo>(
        L"<r><ListOfTimers><item/><item/></ListOfTimers><TimerList><item/></TimerList></r>");
    // The count tells which array was used: ListOfTimers has two items and stands first, TimerList
    // has one, and the result is 1. The arrays are not joined either, which would give 3.
    EXPECT_EQ(both.timers.GetCount(), 1u);

    const auto plan = ReadRecordText<QPR::CQPRDialPlanListInfo>(
        L"<r><DialPlan><item>1</item><other>x</other><item>2</item></DialPlan><DialPlanDomain>d</DialPlanDomain></r>");
    EXPECT_EQ(plan.dialPlanDomain, L"d");
    // The foreign element between the two items is skipped and does not end the list, so "2" lands
    // at index 1.
    ASSERT_EQ(plan.dialPlan.GetCount(), 2u);
    EXPECT_EQ(*plan.dialPlan.GetAt(1), L"2");

    // A list record takes the first array of its name only.
    const auto buttons = ReadRecordText<QPR::CQPRButtonListInfo>(
        L"<r><ButtonAssignment><item/></ButtonAssignment><ButtonAssignment><item/></ButtonAssignment></r>");
    EXPECT_EQ(buttons.buttons.GetCount(), 1u);
}

TEST(RecordRule, GetAtGrowsByOneDefaultElementAndCopiesAreDeep)
{
    QPR::CQPREmergencyNumberInfo info;
    info.GetAt(0).number = L"112";
    // The list holds one element, so index 5 does not exist. GetAt appends a single default
    // element and returns it, which makes it index 1, not 5. The index asked for is therefore not
    // where the element can be found later.
    info.GetAt(5).number = L"911"; // past the end: one element appended
    ASSERT_EQ(info.numbers.GetCount(), 2u);
    EXPECT_EQ(info.numbers.GetAt(1)->number, L"911");
    // An index inside the list returns the existing element and adds nothing, so the value set
    // through the first call is still there.
    EXPECT_EQ(info.GetAt(0).number, L"112");
    // A copy owns copies of the elements.
    QPR::CQPREmergencyNumberInfo copy = info;
    // Changing the copy must leave the source at "112". If the two shared their elements, this
    // write would show up in both.
    copy.GetAt(0).number = L"999";
    EXPECT_EQ(info.GetAt(0).number, L"112");
    QPR::CQPRServiceData service;
    EXPECT_EQ(service.serviceType, L"Other");
    QPR::CQPRSearchResult row;
    // A search result that was never read has the index -1, which sets it apart from one whose
    // reply gave index 0.
    EXPECT_EQ(row.searchIndex, -1);
}

TEST(RecordRule, EmergencyNumbersRoundTripInOrder)
{
    QPR::CQPREmergencyNumberInfo info;
    // The middle row has an empty type on purpose: an empty field must neither drop the entry nor
    // shift the values of its neighbours.
    const wchar_t* const numbers[][2] = {{L"primary", L"112"}, {L"", L"911"}, {L"other", L"999"}};
    for (const auto& n : numbers) {
        QPR::CQPREmergencyNumber number;
        number.type = n[0];
        number.number = n[1];
        info.numbers.Add(number);
    }
    const std::wstring text = WrittenRecord(info);
    // rfind with start position 0 can match at the very beginning alone, so this checks what the
    // text starts with. This array declares its own namespaces and puts arrayType before xsi:type,
    // and its size must equal the three numbers added.
    EXPECT_EQ(text.rfind(L"<r>\r\n<EmergencyNumberList xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                         L"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         L"soapenc:arrayType=\"ns1:AttrData[3]\" xsi:type=\"soapenc:Array\">\r\n<item>\r\n",
                         0),
              0u)
        << text;
    const auto read = ReadRecordText<QPR::CQPREmergencyNumberInfo>(text.c_str());
    ASSERT_EQ(read.numbers.GetCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Str(read.numbers.GetAt(i)->type), numbers[i][0]);
        EXPECT_EQ(Str(read.numbers.GetAt(i)->number), numbers[i][1]);
    }
    // Written once more, the record gives the identical text, which also covers the attributes and
    // line ends that the field checks above do not see.
    EXPECT_EQ(WrittenRecord(read), text);
}

} // namespace
