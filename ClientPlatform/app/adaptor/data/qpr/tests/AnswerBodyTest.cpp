// The answer readers over hand-written replies (order tolerance, optional
// parts, repeated parts), and the round trip of every body that has a
// writer: a reply read and written back reads to the same body again.
#include "adaptor/data/qpr/QPRMessages.h"
#include "testing/QprReplyReaders.h"
#include "testing/SoapBodyText.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SoapBodyText::Read;
using SoapBodyText::Written;
using TestText::Str;

// Takes the bare file name of a sample in the replies folder and gives its text as wide characters
// for Read. An empty file is recorded as a failure but does not stop here: EXPECT goes on, and a
// function that returns a value cannot use ASSERT. The caller then works on an empty text.
Utils::CStringW Reply(const std::string& name)
{
    const std::string bytes = TestFiles::ReadFileText(
        TestTree::SourcePath("ClientPlatform/app/adaptor/data/qpr/tests/replies/") + name + ".xml");
    EXPECT_FALSE(bytes.empty()) << name;
    return TestText::Wide(bytes);
}

// Fills a default-constructed body of type T from the reply of that name. A failed read is
// recorded and the body still returned as far as it was filled, so callers check array sizes with
// ASSERT before they index.
template <class T>
T ReadReply(const std::string& name)
{
    T body;
    EXPECT_TRUE(Read(Reply(name), body)) << name;
    return body;
}

TEST(AnswerBody, HomeServerIsReadInAnyOrder)
{
    const auto answer = ReadReply<QPR::GetHomeServerResponse>("getHomeServerResponse");
    EXPECT_EQ(answer.qprServer, L"qpr1.example.org");
    EXPECT_EQ(answer.sipServer, L"sip1.example.org");
    EXPECT_EQ(answer.sipDomain, L"example.org");
    // ASSERT rather than EXPECT, because the next lines dereference element 0: with a shorter
    // array the test has to stop here instead of going through a missing element.
    ASSERT_EQ(answer.transports.GetCount(), 2u);
    EXPECT_EQ(answer.transports.GetAt(0)->transportName, L"TLS");
    EXPECT_EQ(answer.transports.GetAt(0)->transportPort, 5061);
}

TEST(AnswerBody, AddContactAnswerTakesBothPartsInAnyOrder)
{
    const auto answer = ReadReply<QPR::AddContactResponse>("addContactResponse");
    EXPECT_EQ(answer.handles.count, 2);
    ASSERT_EQ(answer.handles.handles.GetCount(), 2u);
    EXPECT_EQ(answer.handles.handles.GetAt(0)->handleSubtype, L"username");
    EXPECT_EQ(answer.listOfHandles.count, -1); // an empty NoOfElements
    // One handle is read although the count beside it is -1. The count comes from NoOfElements
    // alone and the array from the items, so code must not use count as the size of handles.
    ASSERT_EQ(answer.listOfHandles.handles.GetCount(), 1u);
    EXPECT_EQ(*answer.listOfHandles.handles.GetAt(0), L"bo@example.org");

    QPR::UpdateContactResponse empty;
    // The outer element may have any name, here r, and an unknown child is passed over without
    // failing the read. Both parts are missing, which gives a count of 0, whereas the empty
    // NoOfElements above gave -1.
    ASSERT_TRUE(Read(L"<r><Other/></r>", empty));
    EXPECT_EQ(empty.handles.count, 0);
    EXPECT_EQ(empty.listOfHandles.count, 0);
    EXPECT_EQ(empty.handles.handles.GetCount(), 0u);
}

TEST(AnswerBody, ContactListReadsContactsWithTheirSplitAddresses)
{
    const auto answer = ReadReply<QPR::GetContactListResponse>("getContactListResponse");
    ASSERT_EQ(answer.contacts.GetCount(), 2u);
    const QPR::CQPRContact& bo = *answer.contacts.GetAt(0);
    EXPECT_EQ(bo.address, L"bo@example.org");
    EXPECT_EQ(bo.extension, L"5678");
    EXPECT_TRUE(bo.firstName.IsEmpty()); // written, never read
    EXPECT_TRUE(bo.isBuddy.present && bo.isBuddy.value);
    ASSERT_EQ(bo.phones.GetCount(), 1u);
    // The phone number keeps its whole text because it has no "@", yet the extension is still
    // taken from it: "5678;qoext=12" stays as it is and extension becomes "12".
    EXPECT_EQ(bo.phones.GetAt(0)->phoneNumber, L"5678;qoext=12");
    EXPECT_EQ(bo.phones.GetAt(0)->extension, L"12");
    // Present and false together mean that the element was in the reply but its text did not read
    // as true. An absent element would leave present false as well, so both members are checked.
    EXPECT_TRUE(bo.phones.GetAt(0)->speedDialEnabled.present);
    EXPECT_FALSE(bo.phones.GetAt(0)->speedDialEnabled.value);
    EXPECT_EQ(bo.handles.count, 1);
    ASSERT_EQ(bo.endpointData.GetCount(), 1u);
    EXPECT_EQ(bo.endpointData.GetAt(0)->value, L"v");
    EXPECT_TRUE(answer.contacts.GetAt(1)->isBuddy.present);

    QPR::GetContactListResponse none;
    // The reply announces 3 contacts but has no array. The count creates no elements and the
    // mismatch is no read error: the result is success with an empty list.
    ASSERT_TRUE(Read(L"<r><ContactList><NoOfElements>3</NoOfElements></ContactList></r>", none));
    EXPECT_EQ(none.contacts.GetCount(), 0u);
}

TEST(AnswerBody, PermissionsReadPolicyAndEntries)
{
    const auto answer = ReadReply<QPR::GetPermissionsTypeResponse>("getPermissionsTypeResponse");
    EXPECT_EQ(answer.defaultPolicy, L"AllowOnList");
    ASSERT_EQ(answer.accessEntries.GetCount(), 3u);
    EXPECT_EQ(answer.accessEntries.GetAt(1)->address, L"kari@example.org");
    EXPECT_EQ(answer.accessEntries.GetAt(1)->action, L"D");
    // An entry with no action text is still kept as an entry, with action left empty, so code that
    // uses the entries has to expect an empty action.
    EXPECT_TRUE(answer.accessEntries.GetAt(2)->action.IsEmpty());

    QPR::GetPermissionsTypeResponse empty;
    // An empty, self-closed list is a valid answer: the read succeeds, the policy is kept and
    // there are no entries.
    ASSERT_TRUE(Read(L"<r><permissionListInfo><defaultPolicy>AllowAll</defaultPolicy>"
                     L"<accessControlList/></permissionListInfo></r>",
                     empty));
    EXPECT_EQ(empty.defaultPolicy, L"AllowAll");
    EXPECT_EQ(empty.accessEntries.GetCount(), 0u);

    QPR::GetPermissionsTypeResponse noPolicy;
    // The policy may be missing. The failed search for it must leave the reader where the list can
    // still be found, or the one entry here would be lost.
    ASSERT_TRUE(Read(L"<r><permissionListInfo><accessControlList><item><address>a</address></item>"
                     L"</accessControlList></permissionListInfo></r>",
                     noPolicy));
    EXPECT_TRUE(noPolicy.defaultPolicy.IsEmpty());
    EXPECT_EQ(noPolicy.accessEntries.GetCount(), 1u);

    // The list is looked for after the policy only.
    QPR::GetPermissionsTypeResponse listFirst;
    // The same entry as above, now followed by a policy. Finding BlockAll moves the reader past
    // the list, so the count is 0 where the previous reply gave 1, and the read still succeeds. A
    // reader that took either order would change this result.
    ASSERT_TRUE(Read(L"<r><permissionListInfo><accessControlList><item><address>a</address></item>"
                     L"</accessControlList><defaultPolicy>BlockAll</defaultPolicy></permissionListInfo></r>",
                     listFirst));
    EXPECT_EQ(listFirst.defaultPolicy, L"BlockAll");
    EXPECT_EQ(listFirst.accessEntries.GetCount(), 0u);
}

TEST(AnswerBody, DeviceDataIsTakenFromEveryListInfo)
{
    const auto answer = ReadReply<QPR::GetDeviceDataResponse>("getDeviceDataResponse");
    // Devices of all the list infos in the reply end up in one flat array, in document order;
    // which list info a device came from is not kept.
    ASSERT_EQ(answer.devices.GetCount(), 2u);
    const QPR::CQPRDeviceIdentityInfo& first = *answer.devices.GetAt(0);
    EXPECT_EQ(first.identity.deviceType, L"softphone");
    ASSERT_EQ(first.deviceData.GetCount(), 2u);
    // The value is itself a piece of markup but is held as plain text. It is not parsed into
    // fields, and the quotes and angle brackets must come through unchanged.
    EXPECT_EQ(first.deviceData.GetAt(0)->dataValue, L"<ConfigData version=\"3\"/>");
    EXPECT_EQ(answer.devices.GetAt(1)->identity.deviceHandle, L"desk");
}

TEST(AnswerBody, SearchResultsReadEveryRowPastAnEmptyAlternateList)
{
    const auto contacts = ReadReply<QPR::SearchContactResponse>("searchContactResponse");
    ASSERT_EQ(contacts.results.GetCount(), 2u);
    const QPR::CQPRSearchResult& ola = *contacts.results.GetAt(0);
    EXPECT_EQ(ola.city, L"Bergen"); // after the empty AlternateAddresses
    EXPECT_EQ(ola.loginName, L"ola");
    EXPECT_EQ(ola.handleSubtype, L"username"); // HandleSubType, not HandleSubtype
    EXPECT_TRUE(ola.videoCapable);             // "1"
    const QPR::CQPRSearchResult& kari = *contacts.results.GetAt(1);
    ASSERT_EQ(kari.alternateAddresses.GetCount(), 2u);
    EXPECT_EQ(*kari.alternateAddresses.GetAt(1), L"tel:+4755");
    EXPECT_EQ(kari.country, L"NO");
    EXPECT_FALSE(kari.videoCapable); // "true" is no number

    const auto users = ReadReply<QPR::SearchUserResponse>("searchUserResponse");
    ASSERT_EQ(users.results.GetCount(), 1u);
    const QPR::CQPRSearchUserResult& per = *users.results.GetAt(0);
    EXPECT_EQ(per.building, L"B2");
    ASSERT_EQ(per.handles.GetCount(), 2u);
    EXPECT_EQ(per.handles.GetAt(1)->handleSubtype, L"ext");
    EXPECT_EQ(per.searchIndex, 4);
}

TEST(AnswerBody, EndpointConfigurationIsReadInAnyOrder)
{
    const auto answer = ReadReply<QPR::GetAllEndpointConfigurationResponse>("getAllEndpointConfigurationResponse");
    const QPR::CQPRAllConfigInfo& c = answer.configuration;
    EXPECT_EQ(c.vmNumber, L"8000");
    // Number reading skips the leading blank, takes the digits and stops at the first other
    // character, so " 7x" gives 7. The cadence below shows that a minus sign is accepted too.
    EXPECT_EQ(c.volumeSettings.speakerVolume, 7); // " 7x"
    EXPECT_EQ(c.volumeSettings.ringerCadence, -2);
    EXPECT_EQ(c.linePreference.callAppPreference, L"ringing");
    ASSERT_EQ(c.timers.timers.GetCount(), 2u); // sent as ListOfTimers
    EXPECT_EQ(c.timers.timers.GetAt(0)->value, L"900");
    ASSERT_EQ(c.oneTouchDial.buttons.GetCount(), 1u);
    EXPECT_TRUE(c.oneTouchDial.buttons.GetAt(0)->readOnly);
    ASSERT_EQ(c.buttonAssignments.buttons.GetCount(), 3u);
    const QPR::CQPRButtonData& line = *c.buttonAssignments.buttons.GetAt(0);
    EXPECT_TRUE(line.app); // "True"
    EXPECT_TRUE(line.pickupByGoingOffHook.present && line.pickupByGoingOffHook.value);
    // Coaching was not in the reply, so it stays absent, unlike the pickup flag above, which is
    // both present and true. The button writer depends on this difference, since it leaves absent
    // flags out.
    EXPECT_FALSE(line.coaching.present);
    // The payload is stored with its surrounding PUBPayload tags and with its text decoded: the
    // ampersand between a=1 and b=2 stands bare, not as an entity.
    EXPECT_EQ(c.buttonAssignments.buttons.GetAt(1)->pubPayload,
              L"<PUBPayload><uri kind=\"web\">http://example.org/?a=1&b=2</uri></PUBPayload>");
    EXPECT_EQ(c.softMenuKeys.buttons.GetCount(), 1u);
    EXPECT_EQ(c.dialPlan.dialPlanDomain, L"example.org"); // after DialPlan
    EXPECT_EQ(c.dialPlan.dialPlan.GetCount(), 2u);
    EXPECT_TRUE(c.video.softphoneVideoEnabled.value);
    EXPECT_TRUE(c.video.ipVideoEnabled.present);
    EXPECT_FALSE(c.video.ipVideoEnabled.value); // "True" is not exactly "true"
    EXPECT_EQ(c.zelk.port, 5005);
    EXPECT_EQ(c.maintenance.data.GetCount(), 1u);
    EXPECT_EQ(c.identities.identities.GetCount(), 2u);
    EXPECT_EQ(c.numberFormats.rules.GetAt(0)->extLength, 4);
    EXPECT_EQ(c.emergencyNumbers.numbers.GetCount(), 2u);
    EXPECT_TRUE(c.speedDial.entries.GetAt(0)->prefix.IsEmpty());
}

TEST(AnswerBody, OnlyMaintenanceDataLeavesTheRestAtDefaults)
{
    QPR::GetAllEndpointConfigurationResponse answer;
    // A reply may carry a single section of the configuration. The others must then keep their
    // constructed values without making the read fail.
    ASSERT_TRUE(Read(L"<r><ConfigInfo><ListOfMaintenanceData><MaintenanceDataList><item><MDName>A</MDName>"
                     L"</item></MaintenanceDataList></ListOfMaintenanceData></ConfigInfo></r>",
                     answer));
    const QPR::CQPRAllConfigInfo& c = answer.configuration;
    ASSERT_EQ(c.maintenance.data.GetCount(), 1u);
    EXPECT_EQ(c.maintenance.data.GetAt(0)->name, L"A");
    // The volume record of an answer starts at 0, whereas SetVolumeSettingsRequest sends -1 for a
    // value never set. The two defaults differ, so one cannot stand in for the other.
    EXPECT_EQ(c.volumeSettings.ringerVolume, 0);
    EXPECT_TRUE(c.vmNumber.IsEmpty());
    EXPECT_EQ(c.buttonAssignments.buttons.GetCount(), 0u);
    EXPECT_FALSE(c.video.ipVideoEnabled.present);
}

TEST(AnswerBody, CapabilitiesKeepTheDefaultServiceType)
{
    const auto answer = ReadReply<QPR::GetHomeCapabilitiesResponse>("getHomeCapabilitiesResponse");
    const QPR::CQPRCapabilities& caps = answer.capabilities;
    ASSERT_EQ(caps.services.GetCount(), 2u);
    EXPECT_EQ(caps.services.GetAt(0)->serviceType, L"Conference");
    EXPECT_EQ(caps.services.GetAt(0)->features.GetAt(0)->version, 2);
    // The record is constructed with the type "Other", and a service for which the reply names no
    // type must keep it; the reader may not overwrite it with an empty text.
    EXPECT_EQ(caps.services.GetAt(1)->serviceType, L"Other");
    EXPECT_EQ(caps.services.GetAt(1)->serviceVersion, L"6.0");
    ASSERT_EQ(caps.fnuFeatures.GetCount(), 1u);
    EXPECT_TRUE(caps.fnuFeatures.GetAt(0)->app);
    EXPECT_TRUE(caps.fnuFeatures.GetAt(0)->parameters.GetAt(0)->required); // "TRUE"
}

// Every reply a body with a writer reads is written, read again and
// written again to the same text; the written text is a document of its own.
TEST(AnswerBody, EveryWrittenReplyReadsBackToTheSameBody)
{
    for (const QprReplyReaders::Reader& reader : QprReplyReaders::All()) {
        if (!reader.written)
            continue;
        // The element name of the reader doubles as the name of the reply file, so a reader marked
        // as written needs a sample file of exactly that name.
        const std::string name = TestText::Utf8(reader.element);
        SCOPED_TRACE(name);
        // A fresh body for each of the two reads, so that nothing left from the first read can
        // hide a field missing from the written text.
        auto first = reader.make();
        ASSERT_TRUE(Read(Reply(name), *first));
        const Utils::CStringW written = Written(*first);
        auto second = reader.make();
        ASSERT_TRUE(Read(written, *second));
        // Bodies are compared through their written text, which lets one loop cover types that
        // share no more than the reader table.
        EXPECT_EQ(Str(Written(*second)), Str(written));
        // Two empty bodies would also write equal texts and pass the comparison above. A bare
        // self-closed ns1:operation with its line end is 18 characters, so a length above 40 shows
        // that content was read.
        EXPECT_GT(written.GetLength(), 40) << "the reply was read as empty";
    }
}

// The cache file of getDeviceData carries the count; the reader needs none.
TEST(AnswerBody, WrittenAnswersCarryTheirCounts)
{
    const auto devices = ReadReply<QPR::GetDeviceDataResponse>("getDeviceDataResponse");
    const std::wstring text = Str(Written(devices));
    // The number of devices is written twice, as NoOfElements and inside the array type, and both
    // must say 2.
    EXPECT_NE(text.find(L"<DeviceDataListInfo>\r\n<NoOfElements>2</NoOfElements>\r\n<DeviceIdentityList "
                        L"xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns1:DeviceIdentityInfo[2]\">"),
              std::wstring::npos)
        << text;
    const auto server = ReadReply<QPR::GetHomeServerResponse>("getHomeServerResponse");
    // Reading takes these elements in any order, but writing has a fixed one: qprServer,
    // sipServer, sipDomain, then the transports with their own count.
    EXPECT_NE(Str(Written(server))
                  .find(L"<ServerInfo>\r\n<qprServer>qpr1.example.org</qprServer>\r\n<sipServer>"
                        L"sip1.example.org</sipServer>\r\n<sipDomain>example.org</sipDomain>\r\n"
                        L"<transportDataInfo>\r\n<NoOfElements>2</NoOfElements>\r\n"),
              std::wstring::npos);
    const auto search = ReadReply<QPR::SearchUserResponse>("searchUserResponse");
    // This array puts arrayType before xsi:type, the reverse of the device list above. The text is
    // compared literally, so the attribute order is part of what is checked.
    EXPECT_NE(Str(Written(search)).find(L"<HandleList soapenc:arrayType=\"xsd:string[2]\" xsi:type=\"soapenc:Array\">"),
              std::wstring::npos);
    QPR::GetPermissionsTypeResponse permissions;
    // In a body never filled, the empty policy is left out altogether while the empty list is
    // still written, self-closed and with an array size of 0.
    EXPECT_EQ(Str(Written(permissions)), SoapBodyText::Lines({L"<ns1:operation>", L"<permissionListInfo>",
                                                              L"<accessControlList xsi:type=\"soapenc:Array\" "
                                                              L"soapenc:arrayType=\"ns1:AccessEntry[0]\"/>",
                                                              L"</permissionListInfo>", L"</ns1:operation>"}));
}

} // namespace
