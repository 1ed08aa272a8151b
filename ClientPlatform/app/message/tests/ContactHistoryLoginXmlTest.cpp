// Documents of the contact, history, calendar, one-touch, favorites, login,
// network and diagnostics messages: the contact-cache request that is also
// the contact cache file, wrappers of "ID" items, numbers read with the zero
// default, flagged elements, and the required-element checks, those without
// the base names and the nested ones of one and two levels.
#include "core/data/tests/RecordTesting.h"
#include "message/ContactCalendarMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/SearchDebugLogMessages.h"
#include "message/tests/MessageXmlTesting.h"

#include <gtest/gtest.h>

using MessageXmlTesting::ReadBody;
using MessageXmlTesting::Validated;
using MessageXmlTesting::Written;
using RecordTesting::Document;

// Takes one contact cache from object to text and back, then checks which missing elements the
// validating read reports and how it names their place.
TEST(ContactHistoryLoginXml, ContactCacheDocumentRoundTripsThroughTheValidatingRead)
{
    Msg::CContactListRequest cache;
    cache.version = L"3";
    // The entries differ in handle, id and retries (h0/10/0, h1/11/1, h2/12/2), so a lost or
    // swapped entry shows in the comparison.
    for (int i = 0; i < 3; ++i) {
        CContactCache entry;
        entry.message = L"AddContactRequest";
        entry.handle = (L"h" + std::to_wstring(i)).c_str();
        entry.contact.id = 10 + i;
        // The name holds a non-ASCII letter and characters that XML text must escape. The hex
        // escape ends at the l; a next letter from a to f would be taken into the number.
        entry.contact.lastName = L"M\x00fcller & <Sons>";
        entry.retries = i;
        cache.contactrequest.Add(entry);
    }
    const Utils::CStringW file = cache.Serialize();

    Msg::CContactListRequest read;
    Utils::CSerializationError error;
    // Asserted, because the comparisons below mean nothing if the read failed.
    ASSERT_TRUE(read.Deserialize(file, error));
    EXPECT_TRUE(read.IsEqual(cache));
    // Writing the object that was read must reproduce the same text, which checks the written form
    // as well as the field values.
    EXPECT_EQ(read.Serialize(), file);

    // No base names are required; each entry's contact is checked.
    EXPECT_EQ(Validated<Msg::CContactListRequest>(L"<version>1</version>"), "ok");
    // The first entry passes, since an empty isBuddy counts as present. The second lacks it, and
    // the result names the missing element and its path, without an index for the entry.
    EXPECT_EQ(Validated<Msg::CContactListRequest>(
                  L"<contactrequest><contact><id>1</id><isBuddy/></contact></contactrequest>"
                  L"<contactrequest><contact><id>2</id></contact></contactrequest>"),
              "isBuddy at contactrequest/contact");
    // Here the whole contact is missing, so the path stops one level higher than in the case
    // above.
    EXPECT_EQ(Validated<Msg::CContactListRequest>(L"<contactrequest><handle/></contactrequest>"),
              "contact at contactrequest");
}

TEST(ContactHistoryLoginXml, ListsOfIdsAndConverterWords)
{
    Msg::CContactListUpdatedEvent updated;
    // Only this list gets an item; the two empty ones are still written, as empty elements. The
    // source is set as the number 1 and written as its word.
    updated.addedContacts.Add(7);
    updated.contactSource = 1;
    EXPECT_EQ(Written(updated),
              Document(L"ContactListUpdatedEvent",
                       {L"<deletedContacts/>", L"<addedContacts>", L"<ID>7</ID>", L"</addedContacts>",
                        L"<updatedContacts/>", L"<contactid>-1</contactid>", L"<contactSource>Exchange</contactSource>"}));
    // Items match in any case and x is skipped, so the wrapper yields 1 and 3. The ID outside a
    // wrapper goes into no list, which is why addedContacts stays empty.
    const auto read = ReadBody<Msg::CContactListUpdatedEvent>(
        L"<deletedContacts><id>1</id><x>2</x><Id>3</Id></deletedContacts><ID>4</ID><contactsource>QPR</contactsource>");
    // Asserted, because the next line dereferences the second item.
    ASSERT_EQ(read.deletedContacts.GetCount(), 2u);
    EXPECT_EQ(*read.deletedContacts.GetAt(1), 3);
    EXPECT_EQ(read.addedContacts.GetCount(), 0u);
    EXPECT_EQ(read.contactSource, 0);
    // The lower-case word reads as -1 here, while QPR in the event above reads as 0.
    EXPECT_EQ(ReadBody<Msg::CAddContactResponse>(L"<ContactSource>qpr</ContactSource>").ContactSource, -1);
    EXPECT_EQ(ReadBody<Msg::CQPRCacheTimerEvent>(L"<TimerState>stopped</TimerState>").TimerState, 1);

    const auto calendar = ReadBody<Msg::CCalendarUpdatedEvent>(L"<updatedEvents><ID>5</ID></updatedEvents>");
    EXPECT_EQ(calendar.updatedEvents.GetCount(), 1u);
    EXPECT_EQ(Written(Msg::CShowExchangeCredPromptEvent()),
              Document(L"ShowExchangeCredPromptEvent",
                       {L"<clientId>-1</clientId>", L"<requestId>-1</requestId>", L"<registered>true</registered>"}));
}

TEST(ContactHistoryLoginXml, NumbersAndFlaggedElementsRead)
{
    // An empty number element is accepted, and the field decides what it yields: 0 for date and
    // expires, -1 for size.
    const auto history = ReadBody<Msg::CGetIMHistoryRequest>(L"<date/><size/>");
    EXPECT_EQ(history.date, 0u);
    EXPECT_EQ(history.size, -1);
    EXPECT_EQ(ReadBody<Msg::COutboundSubscribeStatusEvent>(L"<expires/>").expires, 0u);

    const auto deleted = ReadBody<Msg::CDeleteCallHistoryEntriesRequest>(L"<numberToDelete/>");
    // The empty element alone sets the flag, and the field is then written with -1. Presence has
    // to be asked of IsSet(), not judged by the number.
    EXPECT_TRUE(deleted.numberToDelete.IsSet());
    EXPECT_NE(Written(deleted).find(L"<numberToDelete>-1</numberToDelete>"), std::wstring::npos);

    // Optional login values appear once given or read, even when empty.
    Msg::CLoginRequest login;
    // The full document is compared, so it also pins what is left out: autoRetry and networkRegion
    // do not appear until they are set.
    EXPECT_EQ(Written(login), Document(L"LoginRequest",
                                       {L"<clientId>0</clientId>", L"<requestId>0</requestId>",
                                        L"<targetId>-2</targetId>", L"<profileId>-1</profileId>", L"<username/>",
                                        L"<password/>", L"<HA1Password/>", L"<forceLogin>false</forceLogin>",
                                        L"<primaryDevice>false</primaryDevice>"}));
    // Both elements end up with values that could pass for unset, false and -1, yet both are
    // written back because they were present in the input.
    const auto relogin = ReadBody<Msg::CLoginRequest>(L"<networkRegion/><autoRetry>false</autoRetry>");
    EXPECT_NE(Written(relogin).find(L"<autoRetry>false</autoRetry>"), std::wstring::npos);
    EXPECT_NE(Written(relogin).find(L"<networkRegion>-1</networkRegion>"), std::wstring::npos);

    const auto checked = ReadBody<Msg::CTCDeviceCheckedEvent>(L"<lineAppearance/>");
    EXPECT_TRUE(checked.lineAppearance.IsSet());
}

// Beyond the names of each request (see the required-name table): empty
// lists pass, names match in any case, and the requests without a check of
// their own take any content.
TEST(ContactHistoryLoginXml, ChecksOfEmptyListsAndNamesInAnyCase)
{
    // The button checks apply per entry, so a list without entries has nothing to fail.
    EXPECT_EQ(Validated<Msg::CSetOneTouchButtonListRequest>(L"<clientId/><requestId/><list/>"), "ok");
    EXPECT_EQ(Validated<Msg::CAddLogCategoriesRequest>(L"<clientId/><requestId/>"), "ok");
    EXPECT_EQ(Validated<Msg::CShowAppointmentPopUpRequest>(
                  L"<clientId/><requestId/><index/><CONCURRENTAPPOINTMENT/><enablereminderTone/>"),
              "ok");
    // The first button is complete and the second lacks readOnly. The reported path covers both
    // levels, the list and the button element inside it.
    EXPECT_EQ(Validated<Msg::CSetOneTouchButtonListRequest>(
                  L"<clientId/><requestId/><list><oneTouchButtons><buttonId/><buttonLocation/><readOnly/>"
                  L"</oneTouchButtons><oneTouchButtons><buttonId/><buttonLocation/></oneTouchButtons></list>"),
              "readOnly at list/oneTouchButtons");
    // None of these bodies holds clientId or requestId, and they still pass. All four validations
    // run before the first comparison, and their results live until the loop ends.
    for (const std::string& outcome : {Validated<Msg::CDeleteFavoriteRequest>(L""),
                                       Validated<Msg::CCancelLoginRequest>(L"<x/>"),
                                       Validated<Msg::CLoadPluginRequest>(L""),
                                       Validated<Msg::CDisplayCloseRequest>(L"")})
        EXPECT_EQ(outcome, "ok");
}
