// The contact conversions in both directions, the name split, the ids and
// the handles of a change's answer, as tables over plain records.
#include "adaptor/data/qprdata/QPRContactRules.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QPR::CQPRContact;
using QPR::CQPRContactPhone;
using Utils::CStringW;

struct Phone {
    const wchar_t* number;
    const wchar_t* type;
    // Holds a number, not a kind. Equal to the phone's own number it marks the primary; on a
    // handle phone it gives the work number to use.
    const wchar_t* category;
};

// The default group "top" is the service's way to say that a contact is in no group; ParseContact
// turns it into an empty text, and FillServiceContact writes it back.
CQPRContact Record(const wchar_t* address, const wchar_t* name, const std::vector<Phone>& phones,
                   const wchar_t* group = L"top")
{
    CQPRContact record;
    record.address = address;
    record.name = name;
    record.group = group;
    for (const Phone& phone : phones) {
        CQPRContactPhone p;
        p.phoneNumber = phone.number;
        p.type = phone.type;
        p.category = phone.category;
        record.phones.Add(p);
    }
    return record;
}

// The numbers as "data:type" texts, in order.
std::string Numbers(const CContact& contact)
{
    std::string text;
    for (unsigned i = 0; i < contact.numberList.GetCount(); ++i) {
        const CContactNumber& number = *contact.numberList.GetAt(static_cast<int>(i));
        // The type is written as its number. The rows below show 0 for work, 1 for home, 2 for
        // mobile and -1 for a type without a number of its own.
        text += (i ? " " : "") + TestText::Utf8(number.data) + ":" + std::to_string(number.type);
    }
    return text;
}

TEST(QPRContactRulesTest, ServiceRecordsBecomeContactsWithTheirNumbersPrimaryAndName)
{
    struct Case {
        const char* what;
        // The user part of the address is added as a work number after the listed phones, unless
        // the address is a generated "ep__" one. For bo the phones 1, 2, 3 with the third marked
        // primary therefore read "3:2 1:0 2:1 bo:0": the primary moves to the front and the rest
        // keep their order.
        CQPRContact record;
        const char* numbers;
        const char* primary;
        const char* first;
        const char* last;
        const char* group;
    };
    const Case cases[] = {
        {"group top reads as none; the user part is a work number and the primary",
         Record(L"5678@example.org", L"Berg, Ola", {}), "5678:0", "5678", "Ola", "Berg", ""},
        {"a handle phone with a category is that work number, and the primary",
         Record(L"ola@example.org", L"Ola Mai Berg", {{L"ola", L"Handle", L"1234"}}, L"friends"), "1234:0 ola:0",
         "1234", "Ola Mai", "Berg", "friends"},
        {"equal phones merge; an empty phone is skipped",
         Record(L"amy@example.org", L"Amy", {{L"22", L"home", L""}, {L"", L"work", L""}, {L"22", L"mobile", L""}}),
         "22:1 amy:0", "amy", "Amy", "", ""},
        {"the primary phone, third in the list, goes first",
         Record(L"bo@example.org", L"Bo", {{L"1", L"work", L""}, {L"2", L"home", L""}, {L"3", L"mobile", L"3"}}),
         "3:2 1:0 2:1 bo:0", "3", "Bo", "", ""},
        {"a generated address adds no number of its own; the first number is the primary",
         Record(L"ep__1700000000@example.org", L"Kai", {{L"44", L"mobile", L""}, {L"55", L"other", L""}}), "44:2 55:-1",
         "44", "Kai", "", ""},
        {"a generated address without numbers has neither numbers nor a primary",
         Record(L"ep__1700000000@example.org", L"Kai", {}), "", "", "Kai", "", ""},
        {"without a name the user part is the first name", Record(L"amy@example.org", L"", {}), "amy:0", "amy", "amy",
         "", ""},
    };
    for (const Case& c : cases) {
        // New for each row, so every contact is the first one and gets id 1.
        QPR::CQPRContactIds ids;
        CContact contact;
        EXPECT_TRUE(QPR::ParseContact(c.record, contact, ids)) << c.what;
        EXPECT_EQ(c.numbers, Numbers(contact)) << c.what;
        EXPECT_EQ(c.primary, TestText::Utf8(contact.primary)) << c.what;
        EXPECT_EQ(c.first, TestText::Utf8(contact.firstName)) << c.what;
        EXPECT_EQ(c.last, TestText::Utf8(contact.lastName)) << c.what;
        EXPECT_EQ(c.group, TestText::Utf8(contact.group)) << c.what;
        EXPECT_EQ(1, contact.id) << c.what;
    }
}

TEST(QPRContactRulesTest, AnEmptyPhoneIsLoggedAndARecordWithoutAddressIsDropped)
{
    // Has to exist before the call whose log line it is to catch.
    LogCapture log;
    QPR::CQPRContactIds ids;
    CContact contact;
    // An empty phone costs only that phone; the record is still accepted and takes an id.
    EXPECT_TRUE(QPR::ParseContact(Record(L"amy@example.org", L"Amy", {{L"", L"work", L""}}), contact, ids));
    EXPECT_TRUE(log.Contains("ParseContactPhone: Number information is empty. Skipping the number...\n"));
    CContact none;
    EXPECT_FALSE(QPR::ParseContact(Record(L"", L"Amy", {}), none, ids));
    // The record without an address used up no id: the count is still 1, from the first contact.
    EXPECT_EQ(1u, ids.Count());
}

// With a comma the last name comes first, and blanks around both parts are cut off. Without one
// the last blank divides, so "Ola Mai Berg" gives "Ola Mai" and "Berg".
TEST(QPRContactRulesTest, NamesSplitAtTheCommaOrTheLastBlank)
{
    struct Case {
        const wchar_t* text;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {L"Berg, Ola", "Ola", "Berg"},
        {L"Ola Mai Berg", "Ola Mai", "Berg"},
        {L"Ola", "Ola", "kept"},
        {L" Berg ,  Ola ", "Ola", "Berg"},
    };
    for (const Case& c : cases) {
        // The last name is filled beforehand to show that a single word sets the first name only
        // and leaves the other output as it was.
        CStringW first, last = L"kept";
        QPR::SplitName(c.text, first, last);
        EXPECT_EQ(c.first, TestText::Utf8(first)) << TestText::Utf8(c.text);
        EXPECT_EQ(c.last, TestText::Utf8(last)) << TestText::Utf8(c.text);
    }
}

TEST(QPRContactRulesTest, IdsAreGivenInListOrderAndRebuiltTheSameWay)
{
    QPR::CQPRContactIds ids;
    for (int round = 0; round < 2; ++round) {
        ids.Clear();
        EXPECT_EQ(1, ids.Assign(L"a@x", L"top"));
        EXPECT_EQ(2, ids.Assign(L"b@x", L"top"));
        // An address that is already known keeps its id and only takes over the new group. At
        // counts from 0, so id 1 is found at index 0.
        EXPECT_EQ(1, ids.Assign(L"a@x", L"friends"));
        EXPECT_EQ(CStringW(L"friends"), ids.At(0).group);
    }
    EXPECT_EQ(-1, ids.IdOf(L"A@x")) << "addresses compare case-sensitively";
    ids.Remove(L"a@x");
    // Removing the first address does not renumber the others: b@x keeps id 2.
    EXPECT_EQ(2, ids.IdOf(L"b@x"));
}

TEST(QPRContactRulesTest, AContactGoesToTheServiceWithItsGroupNameAndFirstFourNumberTypes)
{
    CContact contact;
    contact.firstName = L"Ola";
    contact.primary = L"22";
    // Work, handle, xmpp and home, in that order. The service gets three of them, so the home
    // number, fourth here, becomes the third phone sent.
    const int32_t types[] = {0, 3, 4, 1};
    const wchar_t* data[] = {L"11", L"ola@x", L"ola@jabber", L"22"};
    for (int i = 0; i < 4; ++i) {
        CContactNumber number;
        number.data = data[i];
        number.type = types[i];
        number.fnKey = L"F1";
        contact.numberList.Add(number);
    }
    CQPRContact record;
    QPR::FillServiceContact(contact, L"ola@example.org", record);
    EXPECT_EQ(CStringW(L"ola@example.org"), record.address);
    EXPECT_EQ(CStringW(L", Ola"), record.name) << "the separator stays when the last name is empty";
    EXPECT_EQ(CStringW(L"top"), record.group);
    ASSERT_EQ(1u, record.endpointData.GetCount());
    // This entry is sent although the contact sets no ring tone.
    EXPECT_EQ(CStringW(L"RingToneFilePath"), record.endpointData.GetAt(0)->name);
    ASSERT_EQ(3u, record.phones.GetCount()) << "the xmpp number is not sent";
    EXPECT_EQ(CStringW(L"work"), record.phones.GetAt(0)->type);
    EXPECT_EQ(CStringW(L"handle"), record.phones.GetAt(1)->type);
    EXPECT_EQ(CStringW(L"home"), record.phones.GetAt(2)->type);
    EXPECT_EQ(CStringW(L""), record.phones.GetAt(0)->category);
    // Marking means that the category repeats the number itself. The phone is not moved to the
    // front, unlike in the other direction.
    EXPECT_EQ(CStringW(L"22"), record.phones.GetAt(2)->category) << "the primary number is marked";
    EXPECT_EQ(CStringW(L"F1"), record.phones.GetAt(0)->label1);
    EXPECT_TRUE(record.phones.GetAt(0)->speedDialEnabled.present);
}

TEST(QPRContactRulesTest, TheShortestHandleOfAnAnswerBecomesTheAddressAndTheOthersHandleNumbers)
{
    CContact contact;
    contact.URI = L"ola.long@example.org";
    // The primary is the user part of the old address, so it has to follow when the address
    // changes.
    contact.primary = L"ola.long";
    CContactNumber old;
    old.data = L"ola.long";
    old.type = 3;
    contact.numberList.Add(old);
    QPR::CQPRListOfHandles texts;
    texts.count = 3;
    texts.handles.Add(L"ola.long@example.org");
    texts.handles.Add(L"ola@ex.org");
    texts.handles.Add(L"ola@jabber.example.org");
    QPR::CQPRHandlesList records;
    records.count = 2;
    QPR::CQPRHandle sip;
    sip.handle = L"ola@ex.org";
    sip.handleType = L"sip";
    sip.handleSubtype = L"username";
    QPR::CQPRHandle jabber;
    jabber.handle = L"ola@jabber.example.org";
    jabber.handleType = L"xmpp";
    jabber.handleSubtype = L"jabber";
    records.handles.Add(sip);
    records.handles.Add(jabber);

    // Copied before the first call, because ApplyAnswerHandles changes the contact in place and
    // the second case has to start from the same state.
    CContact updated = contact;
    QPR::ApplyAnswerHandles(texts, records, true, contact);
    EXPECT_EQ(CStringW(L"ola@ex.org"), contact.URI);
    EXPECT_EQ(CStringW(L"ola"), contact.primary);
    EXPECT_EQ("ola.long@example.org:3 ola@jabber.example.org:3", Numbers(contact));
    // The user id comes from the sip record with subtype username, the chat id from the xmpp
    // record with subtype jabber.
    EXPECT_EQ(CStringW(L"ola@ex.org"), contact.userId);
    EXPECT_EQ(CStringW(L"ola@jabber.example.org"), contact.xmppId);

    QPR::ApplyAnswerHandles(texts, records, false, updated);
    EXPECT_EQ(CStringW(L""), updated.xmppId) << "an update takes the sip handles only";

    // A count beyond the texts the answer holds adds no empty handles.
    CContact plain;
    plain.URI = L"kai@example.org";
    QPR::CQPRListOfHandles fewTexts;
    // The loop has to be bounded by the texts present. The single one is the contact's own address
    // and therefore adds no number.
    fewTexts.count = 1000000;
    fewTexts.handles.Add(L"kai@example.org");
    QPR::ApplyAnswerHandles(fewTexts, QPR::CQPRHandlesList(), true, plain);
    EXPECT_EQ("", Numbers(plain));
}

} // namespace
