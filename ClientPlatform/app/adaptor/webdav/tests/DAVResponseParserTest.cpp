// Multistatus replies read into appointments, contacts and folder URLs, and
// the records' conversion into calendar events and contacts.
#include "adaptor/webdav/DAVResponseParser.h"
#include "adaptor/webdav/DAVRecords.h"

#include "testing/DavServerPeer.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Peer = TestPeers::CDavServer;
using Utils::CStringW;

const char kOk[] = "HTTP/1.1 200 OK";

TEST(DAVResponseParserTest, AppointmentsTakeTheFirstUsablePropstat)
{
    const std::string reply = Peer::Multistatus({
        Peer::Response("/cal/1.EML", kOk,
                       {{"d:subject", "Review"},
                        {"e:dtstart", "2026-07-01T10:00:00.000Z"},
                        {"e:dtend", "2026-07-01T11:00:00Z"},
                        {"e:location", "Room <1>"},
                        {"e:alldayevent", "1"},
                        {"e:reminderoffset", "900"},
                        {"d:textdescription", std::string(1500, 'x')},
                        {"e:unknown", "skipped"}}),
        Peer::Response("/cal/2.EML", "HTTP/1.1 404 Resource Not Found", {{"d:subject", "gone"}}),
        Peer::Response("/cal/3.EML", "HTTP/1.1 200", {{"d:subject", "no reason phrase"}, {"e:alldayevent", "true"}}),
    });
    Utils::CArray<DAV::CAppointment> appointments;
    ASSERT_EQ(0, DAV::ParseHTTPResponse(TestText::Wide(reply), appointments));
    ASSERT_EQ(2u, appointments.GetSize());
    const DAV::CAppointment& first = *appointments.GetAt(0);
    EXPECT_EQ("/cal/1.EML", TestText::Utf8(first.href));
    EXPECT_EQ("Review", TestText::Utf8(first.subject));
    EXPECT_EQ("Room <1>", TestText::Utf8(first.location));
    EXPECT_EQ("2026-07-01T10:00:00Z", TestText::Utf8(first.dtstart.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ")));
    EXPECT_EQ(3600, first.dtend.GetTime() - first.dtstart.GetTime());
    EXPECT_FALSE(first.alldayevent) << "only the text \"true\" is true";
    EXPECT_EQ(900, first.reminderoffset);
    EXPECT_EQ(1000, first.textdescription.GetLength());
    EXPECT_EQ("no reason phrase", TestText::Utf8(appointments.GetAt(1)->subject));
    EXPECT_TRUE(appointments.GetAt(1)->alldayevent);
    EXPECT_EQ(-1, appointments.GetAt(1)->reminderoffset);
}

TEST(DAVResponseParserTest, ResultsOfEmptyAndUnusableReplies)
{
    const std::string gone = Peer::Response("/c/1", "HTTP/1.1 404 Not Found", {{"c:sn", "x"}});
    const struct {
        std::string reply;
        int result;
    } kCases[] = {
        {Peer::Multistatus({}), 0},
        {Peer::Multistatus({gone, gone}), 70},
        {"", 70},
        {"not xml at all", 70},
    };
    for (const auto& c : kCases) {
        Utils::CArray<DAV::CAppointment> appointments;
        Utils::CArray<DAV::CContact> contacts;
        EXPECT_EQ(c.result, DAV::ParseHTTPResponse(TestText::Wide(c.reply), appointments)) << c.reply;
        EXPECT_EQ(c.result, DAV::ParseHTTPResponse(TestText::Wide(c.reply), contacts)) << c.reply;
        EXPECT_EQ(0u, appointments.GetSize());
        EXPECT_EQ(0u, contacts.GetSize());
    }
}

TEST(DAVResponseParserTest, ContactsStopAtFiveHundred)
{
    std::vector<std::string> responses;
    for (int i = 0; i < 520; ++i)
        responses.push_back(Peer::Response("/c/" + std::to_string(i), kOk,
                                           {{"c:sn", "Smith" + std::to_string(i)}, {"c:homePhone", "123"}}));
    Utils::CArray<DAV::CContact> contacts;
    ASSERT_EQ(0, DAV::ParseHTTPResponse(TestText::Wide(Peer::Multistatus(responses)), contacts));
    ASSERT_EQ(DAV::kMaxContacts, contacts.GetSize());
    EXPECT_EQ("Smith499", TestText::Utf8(contacts.GetAt(499)->sn));
}

TEST(DAVResponseParserTest, FolderNames)
{
    DAV::CFolderInfo folders;
    folders.journal = L"http://kept/Journal/";
    const std::string reply = Peer::Multistatus({Peer::Response(
        "/exchange/ann/", kOk, {{"d:contacts", "http://s/exchange/ann/Kontakte/"}, {"d:calendar", "http://s/K/"}})});
    EXPECT_EQ(0, DAV::ParseFolderNames(TestText::Wide(reply), folders));
    EXPECT_EQ("http://s/exchange/ann/Kontakte/", TestText::Utf8(folders.contacts));
    EXPECT_EQ("http://s/K/", TestText::Utf8(folders.calendar));
    EXPECT_EQ("http://kept/Journal/", TestText::Utf8(folders.journal));
    EXPECT_EQ(70, DAV::ParseFolderNames(TestText::Wide(Peer::Multistatus({})), folders));
    EXPECT_EQ(1, DAV::ParseFolderNames(L"", folders));
}

TEST(DAVRecordsTest, ContactNumbersInOrderWithTheirTypes)
{
    DAV::CContact source;
    source.givenName = L"Ann";
    source.sn = L"Lee";
    source.cn = L"Ann Lee";
    source.callbackphone = L"999";
    source.telephoneNumber2 = L"10";
    source.homePhone = L"1";
    source.secretaryphone = L"8";
    source.othermobile = L"4";
    source.office2telephonenumber = L"6";
    CContact contact;
    ASSERT_TRUE(source.ToContact(contact));
    EXPECT_EQ("Ann", TestText::Utf8(contact.firstName));
    EXPECT_EQ("Lee", TestText::Utf8(contact.lastName));
    const std::vector<std::pair<std::string, int>> expected = {{"1", 1}, {"4", 2}, {"6", 7}, {"8", 8}, {"10", 0}};
    std::vector<std::pair<std::string, int>> numbers;
    for (unsigned i = 0; i < contact.numberList.GetSize(); ++i)
        numbers.emplace_back(TestText::Utf8(contact.numberList.GetAt(static_cast<int>(i))->data),
                             contact.numberList.GetAt(static_cast<int>(i))->type);
    EXPECT_EQ(expected, numbers);
    EXPECT_EQ("1", TestText::Utf8(contact.primary)) << "without telephoneNumber the first number";
    EXPECT_EQ(3, contact.dataSource.Get());
    source.telephoneNumber = L"9";
    CContact withWork;
    ASSERT_TRUE(source.ToContact(withWork));
    EXPECT_EQ("9", TestText::Utf8(withWork.primary));

    DAV::CContact callbackOnly;
    callbackOnly.callbackphone = L"555";
    CContact dropped;
    EXPECT_FALSE(callbackOnly.ToContact(dropped));
}

TEST(DAVRecordsTest, AppointmentToCalendarEvent)
{
    DAV::CAppointment appointment;
    appointment.dtstart = Utils::CDateTime(1000);
    appointment.dtend = Utils::CDateTime(2000);
    appointment.subject = L"S";
    appointment.location = L"L";
    appointment.textdescription = L"D";
    appointment.alldayevent = true;
    const CCalendarEventData event = appointment.ToCalendarEventData();
    EXPECT_EQ(1000, event.startTime.GetTime());
    EXPECT_EQ(2000, event.endTime.GetTime());
    EXPECT_EQ("S", TestText::Utf8(event.subject.Get()));
    EXPECT_EQ("L", TestText::Utf8(event.location.Get()));
    EXPECT_EQ("D", TestText::Utf8(event.description.Get()));
    EXPECT_TRUE(event.allDayEvent.Get());
    EXPECT_FALSE(event.location.IsSet());
    EXPECT_FALSE(event.description.IsSet());
    EXPECT_FALSE(event.allDayEvent.IsSet());
    EXPECT_EQ(0u, event.meetingInformation.GetSize());
}

} // namespace
