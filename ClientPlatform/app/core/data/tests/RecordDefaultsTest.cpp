// Defaults and element spellings of the records that are easy to get
// wrong, round trips of filled records, equality and the calendar's times.
#include "core/data/AdaptorInfo.h"
#include "core/data/CalendarRecords.h"
#include "core/data/ConferenceRecords.h"
#include "core/data/ConfigRecords.h"
#include "core/data/ContactRecords.h"
#include "core/data/DeviceRecords.h"
#include "core/data/DialingRecords.h"
#include "core/data/DirectoryRecords.h"
#include "core/data/FavoriteRecords.h"
#include "core/data/HistoryRecords.h"
#include "core/data/InstantMessageRecords.h"
#include "core/data/PresenceRecords.h"
#include "core/data/QosRecords.h"
#include "core/data/ScreenRecords.h"
#include "core/data/SearchRecords.h"
#include "core/data/ServerRecords.h"
#include "core/data/SettingsRecords.h"
#include "core/data/tests/RecordTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using RecordTesting::Document;
using RecordTesting::ExpectRoundTrip;

namespace {

// Pins the defaults, element names, equality and time format of many record types. Text turns a
// record into a wide string, which the tests compare with a document built by Document or search
// for a fragment. Filled records go through ExpectRoundTrip instead, which compares fields and so
// cannot notice a wrong spelling that writer and reader share; the literal documents cover that.
// The tests share no state and can run in any order.
std::wstring Text(const Utils::CSerializable& record)
{
    // The wide string is built before the temporary returned by Serialize is destroyed, so the
    // result does not depend on that temporary.
    return record.Serialize().GetString();
}

TEST(RecordDefaults, DefaultDocuments)
{
    // Each pair holds the real text first and the expected text second. Unset texts and
    // enumerations appear as empty elements, while numbers show their defaults, which differ by
    // record: a contactId starts at -1, a port at 0, a presence priority at 80. A changed default
    // alters stored files, so it has to be changed here as well.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {Text(CConferenceResource()),
         Document(L"ConferenceResource",
                  {L"<resourceID/>", L"<moderatorConferenceURI/>", L"<participantConferenceURI/>",
                   L"<moderatorPassword/>", L"<participantPassword/>", L"<state>idle</state>",
                   L"<dialogIdentifier>-1</dialogIdentifier>"})},
        {Text(CSignalingManagerInformation()),
         Document(L"SignalingManagerInformation",
                  {L"<configuredProxyServer/>", L"<signalingManagerState>idle</signalingManagerState>"})},
        {Text(CVideoWindow()),
         Document(L"VideoWindow", {L"<windowHandle>0</windowHandle>", L"<zOrder>0</zOrder>", L"<left>0</left>",
                                   L"<top>0</top>", L"<right>1.0</right>", L"<bottom>1.0</bottom>"})},
        {Text(CPresenceElement()),
         Document(L"PresenceElement", {L"<state/>", L"<channel/>", L"<vClass/>", L"<priority>80</priority>",
                                       L"<contact/>", L"<retention/>"})},
        {Text(CPresenceData()),
         Document(L"PresenceData",
                  {L"<userId/>", L"<presentity/>", L"<contactUri/>", L"<isCalculated>true</isCalculated>"})},
        {Text(CAccessControlSettings()),
         Document(L"AccessControlSettings",
                  {L"<defaultPolicy>allowAll</defaultPolicy>", L"<accessType/>", L"<allowedUsers/>",
                   L"<blockedUsers/>"})},
        {Text(CDialingRulesPattern()),
         Document(L"DialingRulesPattern", {L"<type>0</type>", L"<pattern/>", L"<subString/>",
                                           L"<minLength>0</minLength>", L"<maxLength>0</maxLength>",
                                           L"<deleteLength>0</deleteLength>"})},
        {Text(CFavoriteContact()),
         Document(L"FavoriteContact",
                  {L"<contactId>-1</contactId>", L"<contactdata/>", L"<type/>",
                   L"<contactNumberIndex>-1</contactNumberIndex>", L"<lastName/>", L"<firstName/>",
                   L"<isBuddy>false</isBuddy>"})},
        {Text(CFavorite()), Document(L"Favorite", {L"<id>-1</id>", L"<label/>"})},
        {Text(CTransportTypeInfo()), Document(L"TransportTypeInfo", {L"<type/>", L"<port>0</port>"})},
        {Text(CContactDataRules()),
         Document(L"ContactDataRules", {L"<maxContacts>-1</maxContacts>", L"<maxContactNumbers>-1</maxContactNumbers>"})},
        {Text(CFailureInformation()), Document(L"FailureInformation", {L"<name/>", L"<error>-1</error>"})},
        {Text(CConfigData()), Document(L"ConfigData", {L"<version/>"})},
        {Text(CRingerOnOffData()),
         Document(L"RingerOnOffData",
                  {L"<ringPattern/>", L"<ringMode/>", L"<address/>", L"<buttonNumber>-1</buttonNumber>"})},
        {Text(CDeviceStatus()),
         Document(L"DeviceStatus", {L"<type/>", L"<name/>", L"<active>false</active>", L"<preferred>false</preferred>"})},
        {Text(CInstantMessageContact()), Document(L"InstantMessageContact", {L"<id/>", L"<name/>"})},
        {Text(CUserIdentity()), Document(L"UserIdentity", {L"<identity/>", L"<type/>"})},
        {Text(CCallRedirectionData()),
         Document(L"CallRedirectionData", {L"<redirectReason/>", L"<redirectName/>", L"<redirectNumber/>",
                                           L"<onFailureKxzRedirected>false</onFailureKxzRedirected>"})},
        // Records whose parts are all optional write an empty root.
        {Text(CValue()), L"<Value xmlns=\"http://www.qelto.com/endpointAPI\"/>\r\n"},
        {Text(CNumberFormatRule()), L"<NumberFormatRule xmlns=\"http://www.qelto.com/endpointAPI\"/>\r\n"},
        {Text(CContactInfo()), L"<ContactInfo xmlns=\"http://www.qelto.com/endpointAPI\"/>\r\n"},
        {Text(CQeltoAdminMenuFile()), L"<QeltoAdminMenuFile xmlns=\"http://www.qelto.com/endpointAPI\"/>\r\n"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports all the records whose default
    // document differs.
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second);

    // These defaults are checked on the fields themselves, with no document involved.
    CContactCache cache;
    EXPECT_EQ(cache.retries, 1);
    EXPECT_EQ(cache.contact.id, -1);
    CSearchDirectory directory;
    EXPECT_EQ(directory.port, 389);
    // An optional enumeration starts as unset, which is different from holding 0; the writer
    // leaves its element out.
    EXPECT_FALSE(directory.imHandle.IsSet());
    // Without an adaptor the getter returns null, so callers have to test the pointer before using
    // it.
    EXPECT_EQ(CAdaptorInfo().GetAdaptor(), nullptr);
}

TEST(RecordDefaults, ReadersMatchLowerCasedNamesAndWritersKeepTheirSpelling)
{
    CDialingRulesPattern rule;
    // The root is called rule here, so the reader does not insist on the record's own root name.
    // Child names match in lower and upper case alike, as minlength and MAXLENGTH show, and the
    // unknown element other is skipped without failing the read.
    ASSERT_TRUE(rule.Deserialize(L"<rule><type>1</type><pattern>^\\+49</pattern><substring>0</substring>"
                                 L"<minlength>10</minlength><MAXLENGTH>13</MAXLENGTH><deletelength>3</deletelength>"
                                 L"<other>x</other></rule>"));
    EXPECT_EQ(rule.type, 1);
    // The pattern is kept as literal text: the C++ literal stands for a caret, one backslash and
    // +49, and the backslash must survive the read.
    EXPECT_EQ(rule.pattern, L"^\\+49");
    EXPECT_EQ(rule.substring, L"0");
    EXPECT_EQ(rule.minLength, 10);
    EXPECT_EQ(rule.maxLength, 13);
    EXPECT_EQ(rule.deleteLength, 3);
    // The member is spelled substring, but the element is written as subString. The fragment runs
    // on into minLength, so it also fixes the order of the two.
    EXPECT_NE(Text(rule).find(L"<subString>0</subString>\r\n<minLength>10</minLength>"), std::wstring::npos);

    CNumberFormatRule format;
    // The element for intraLocation is present but empty, and the one for interLocation is
    // missing. Presence alone decides: the first counts as set, the second does not.
    ASSERT_TRUE(format.Deserialize(L"<r><extlength>4</extlength><intralocation/></r>"));
    EXPECT_TRUE(format.extLength.IsSet());
    EXPECT_EQ(format.extLength.Get(), 4);
    EXPECT_FALSE(format.interLocation.IsSet());
    EXPECT_TRUE(format.intraLocation.IsSet());
    // The set but empty part is written as an empty element and the unset one is left out, so the
    // difference survives another write.
    EXPECT_EQ(Text(format), Document(L"NumberFormatRule", {L"<extLength>4</extLength>", L"<intraLocation/>"}));

    // Only the parts of a value that are set are written.
    CValue value;
    value.stringValue.Set(L"on");
    EXPECT_EQ(Text(value), Document(L"Value", {L"<stringValue>on</stringValue>"}));

    // Search results: one "data" per entry, one "attribute" and "value" each.
    CSearchResultEntries results;
    results.directoryType = L"ldap";
    CSearchResultEntry entry;
    entry.name = L"cn=Smith";
    // The entry and its attribute both have an element called name, at different depths, so the
    // reader has to assign each to the record it is nested in. The two values check that a
    // repeated element fills a list in order.
    CSearchResultAttribute mail;
    mail.name = L"mail";
    mail.values.Add(Utils::CStringW(L"a@example"));
    mail.values.Add(Utils::CStringW(L"b@example"));
    entry.attributes.Add(mail);
    results.entries.Add(entry);
    EXPECT_EQ(Text(results),
              Document(L"SearchResultEntries",
                       {L"<directoryType>ldap</directoryType>", L"<data>", L"<name>cn=Smith</name>", L"<attribute>",
                        L"<name>mail</name>", L"<value>a@example</value>", L"<value>b@example</value>",
                        L"</attribute>", L"</data>"}));
    ExpectRoundTrip(results);
}

TEST(RecordDefaults, FilledRecordsRoundTrip)
{
    CFavorite favorite;
    favorite.id = 3;
    CFavoriteFeature feature;
    feature.fnu = L"call-park";
    // One attribute gets a value and the other none, so the round trip fails if an unset value
    // comes back as an empty one.
    CFavoriteAttribute withValue;
    withValue.name = L"ext";
    withValue.value.Set(L"4711");
    CFavoriteAttribute without;
    without.name = L"mode";
    feature.attributeList.Add(withValue);
    feature.attributeList.Add(without);
    favorite.feature.Set(feature);
    CFavoriteSystemNumber system;
    CBusyIndicator busy;
    busy.extension = L"4712";
    system.busyIndicator.Set(busy);
    favorite.systemNumber.Set(system);
    ExpectRoundTrip(favorite);

    CConference conference;
    conference.conferenceURI = L"sip:conf1@example";
    conference.conferenceName.Set(L"Weekly");
    conference.maxNumParticipantsAllowed.Set(20);
    conference.participantIds.Add(Utils::CStringW(L"p1"));
    conference.participantIds.Add(Utils::CStringW(L"p2"));
    // A flag explicitly set to false is not the same as an unset flag: it must be written and come
    // back as set.
    conference.conferenceLocked.Set(false);
    ExpectRoundTrip(conference);
    // The round trip compares fields and does not look at the text, so the absence of the unset
    // element is checked separately.
    EXPECT_EQ(Text(conference).find(L"conferenceMuted"), std::wstring::npos);

    CConferenceParticipant participant;
    participant.participantName.Set(L"Ann");
    participant.localUser = true;
    participant.participantVideoId.Set(2);
    ExpectRoundTrip(participant);

    CRingTone tone;
    tone.name = L"Bells";
    tone.waveType = 1;
    tone.freq.Add(440);
    tone.freq.Add(880);
    // The same amplitude is added twice on purpose for the list check: equal entries must both be
    // kept, giving two amplitudes beside the two frequencies.
    tone.amplitude.Add(22656);
    tone.amplitude.Add(22656);
    CNote note;
    note.PulseTime = 200;
    tone.notes.Add(note);
    CCadence step;
    step.Duration = 1000;
    // The internal cadence gets two steps whose NextIndex is 1 and then 0, while the intercom
    // cadence gets one step with 0. Mixing up the two lists or their order would make the
    // comparison fail.
    step.NextIndex = 1;
    tone.internalCadence.Add(step);
    step.NextIndex = 0;
    tone.internalCadence.Add(step);
    tone.intercomCadence.Add(step);
    ExpectRoundTrip(tone);

    CPresenceData presence;
    presence.contactId.Set(9);
    CPresenceElement voice;
    voice.state = 4;
    voice.channel = 5;
    voice.message.Set(L"on a call");
    presence.channelData.Add(voice);
    // The channel changes from 5 to 2 between the two additions, so the entries can be told apart.
    // The person data set below has channel 2 as well, but belongs to a separate optional part.
    voice.channel = 2;
    presence.channelData.Add(voice);
    presence.personData.Set(voice);
    ExpectRoundTrip(presence);

    CUserPresentity presentity;
    presentity.person.isCalculated = true;
    CDevicePresence device;
    device.id = L"d1";
    presentity.devices.Add(device);
    ExpectRoundTrip(presentity);

    CInstantMessageSession session;
    session.isMultiUser = true;
    CInstantMessageContactIdentity identity;
    identity.contactId = 4;
    identity.identity = L"ann@chat.example";
    session.participants.Add(identity);
    ExpectRoundTrip(session);

    CInstantMessage message;
    message.sessionState = 2;
    message.type = CInstantMessage::eCHAT;
    // The less-than sign in the body has to be escaped; written raw, it would start a tag and
    // break the document.
    message.body = L"a < b";
    ExpectRoundTrip(message);

    CProxyServer proxy;
    proxy.serviceURI = L"sip:proxy.example";
    CTransportTypeInfo tls;
    // Type 2 and port 5061 differ from the defaults, an empty type and port 0, so a field that the
    // writer or reader drops shows up as a difference.
    tls.type = 2;
    tls.port = 5061;
    proxy.transportTypeInfo.Add(tls);
    ExpectRoundTrip(proxy);

    CApplicationScreen screen;
    screen.topLineTimeout = 5;
    CMenuItem item;
    item.icon = 1;
    item.action = 2;
    // The menu display is a plain member and not an optional part, so items are added to it
    // directly with no flag to set.
    screen.menuDisplay.menuItems.Add(item);
    ExpectRoundTrip(screen);

    CAudioMediaMetrics audio;
    // The audio case changes a counter in the nested receive part and the video case one in
    // transmit, so a value that lands in the wrong nested record fails the comparison.
    audio.receive.lost = 3;
    audio.echoReturnLoss = 12;
    ExpectRoundTrip(audio);
    CVideoMediaMetrics video;
    video.transmit.packets = 100;
    ExpectRoundTrip(video);

    CQosData qos;
    qos.mediaType = 0;
    qos.dscp = 46;
    ExpectRoundTrip(qos);

    CParameterById byId;
    byId.id = 124;
    // One part of the nested value is set. The reader must restore that part and leave the others
    // unset, or IsEqual fails.
    byId.value.boolValue.Set(true);
    ExpectRoundTrip(byId);
}

TEST(RecordDefaults, EqualityCoversEveryField)
{
    CConfigData a;
    a.version = L"1";
    CStringParameter parameter;
    parameter.name = L"Favorites";
    parameter.value = L"x";
    a.parameters.Add(parameter);
    CConfigData b = a;
    EXPECT_TRUE(a == b);
    // Changing the copy's parameter must not reach the original: if both shared the entry, they
    // would still compare equal. The change from x to X also shows that texts are compared with
    // regard to case.
    b.parameters.GetAt(0)->value = L"X";
    EXPECT_TRUE(a != b);
    // Starting again from an equal copy makes the list length the sole difference in the next
    // check, two parameters against one.
    b = a;
    b.parameters.Add(parameter);
    EXPECT_TRUE(a != b);

    CContact contact;
    contact.numberList.Add(CContactNumber());
    CContact other = contact;
    EXPECT_TRUE(contact == other);
    other.numberList.GetAt(0)->handleSubtype.Set(-1);  // presence alone differs
    EXPECT_TRUE(contact != other);
    other = contact;
    // Because this field is not written, a document cannot carry it: a contact with an address
    // would come back without one and fail ExpectRoundTrip.
    other.imAddress = L"ann@chat.example";  // not written, still compared
    EXPECT_TRUE(contact != other);

    CContactCache cache;
    CContactCache cacheCopy = cache;
    EXPECT_TRUE(cache == cacheCopy);
    // The difference lies inside the nested contact, so the cache's comparison has to go down into
    // it.
    cacheCopy.contact.id = 2;
    EXPECT_TRUE(cache != cacheCopy);

    CInstantMessageContact imA;
    imA.id = L"ann@chat.example";
    CInstantMessageContact imB = imA;
    EXPECT_TRUE(imA == imB);
    imB.name = L"Ann";
    EXPECT_TRUE(imA != imB);
}

TEST(RecordDefaults, CalendarTimesAreUtcIsoText)
{
    CCalendarEventData event;
    event.id = 8;
    // The arguments run from hour, minute and second to day, month and year: 9, 30, 0, 2, 3, 2026
    // is written as 2026-03-02T09:30:00Z. Swapping day and month would give 3 February, which is
    // also a valid date, so SetUtc could not be relied on to refuse it.
    ASSERT_TRUE(event.startTime.SetUtc(9, 30, 0, 2, 3, 2026, 0));
    ASSERT_TRUE(event.endTime.SetUtc(10, 0, 5, 2, 3, 2026, 0));
    event.subject.Set(L"Review");
    event.allDayEvent.Set(false);
    CMeetingInformation meeting;
    meeting.bridgeNumber = L"+49 30 555";
    meeting.bridgeCode = L"1234#";
    event.meetingInformation.Add(meeting);

    const std::wstring written = Text(event);
    // The text is in UTC with a trailing Z, and parts below ten are padded with a zero, as in
    // 10:00:05.
    EXPECT_NE(written.find(L"<startTime>2026-03-02T09:30:00Z</startTime>\r\n<endTime>2026-03-02T10:00:05Z</endTime>"),
              std::wstring::npos);
    // The search text has no closing bracket, so it would find both a filled and an empty location
    // element.
    EXPECT_EQ(written.find(L"<location"), std::wstring::npos);
    ExpectRoundTrip(event);

    CCalendarEventData other = event;
    EXPECT_TRUE(other == event);
    // One changed character in a nested meeting must make the whole events unequal, which a
    // comparison of list lengths would miss.
    other.meetingInformation.GetAt(0)->bridgeCode = L"1235#";
    EXPECT_TRUE(other != event);

    // Unset times are written empty and read back unset.
    CCalendarEventData unset;
    // An unset time is not left out but written as an empty element, and the reader has to accept
    // that as no time instead of failing.
    EXPECT_NE(Text(unset).find(L"<startTime/>"), std::wstring::npos);
    ExpectRoundTrip(unset);
}

} // namespace
