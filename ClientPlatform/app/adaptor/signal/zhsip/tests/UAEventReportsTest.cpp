// The answers to the client's own requests (redirects, OPTIONS, SUBSCRIBE,
// PUBLISH, REFER, MESSAGE), incoming SUBSCRIBE requests, the call server's
// presence orders and instant messages: each event through the dispatcher
// gives its message with its fields, and the messages accept their line
// where they should.
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"

#include "testing/LogCapture.h"
#include "testing/TestText.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using UAEventReports = UAEventHandlerFixture;

constexpr char kReportLine[] = "lineSetName=ls1&lineNumber=3";

template <class Event>
const Event& ReportAs(const Msg::CBaseMessage& message)
{
    return dynamic_cast<const Event&>(message);
}

std::vector<std::string> ReportTexts(const Utils::CArray<Utils::CStringW>& list)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < list.GetSize(); ++i)
        texts.push_back(TestText::Utf8(*list.GetAt(static_cast<int>(i))));
    return texts;
}

// A presence order's "pais" pair: one asserted identity in a braced list,
// its length given before it.
std::string ReportPais()
{
    const std::string element = "url=sip:srv@pbx.test:5060&displayText=Server";
    const std::string braced = "{" + std::to_string(element.size()) + "}" + element;
    return "&pais[" + std::to_string(braced.size()) + "]" + braced;
}

template <class Event>
void ExpectReportPaisOf(const Msg::CBaseMessage& message)
{
    const auto& event = ReportAs<Event>(message);
    EXPECT_EQ(TestText::Str(event.actionid), L"a1");
    ASSERT_EQ(event.pais.GetSize(), 1u);
    EXPECT_EQ(TestText::Str(event.pais.GetAt(0)->url), L"srv@pbx.test");
    EXPECT_EQ(TestText::Str(event.pais.GetAt(0)->displayText), L"Server");
}

// The fields of the three instant-message events.
template <class Event>
void ExpectReportMessage(const Msg::CBaseMessage& message)
{
    const auto& event = ReportAs<Event>(message);
    EXPECT_EQ(TestText::Str(event.from), L"bob@pbx.test");
    EXPECT_EQ(TestText::Str(event.to), L"alice@pbx.test");
    EXPECT_EQ(TestText::Str(event.fromName), L"B\u00f6b");
    EXPECT_EQ(TestText::Str(event.body), L"h\u00e9llo");
}

const char kReportMessageKeys[] = "&from=sip:bob@pbx.test:5060&fromName=B\xc3\xb6"
                                  "b&to=sip:alice@pbx.test&attachments=text/plain:m1:6";
const char kReportMessageBody[] = "h\xc3\xa9llo";

struct SReportRow {
    const char* eventName;
    std::string keys; // after the line identity
    int typeId;
    std::function<void(const Msg::CBaseMessage&)> check;
    std::vector<std::string> calls; // "name index" of each call into the user agent
};

std::vector<SReportRow> ReportRows()
{
    using std::string;
    return {
        {"REGISTER_REDIRECT",
         "&responseCode=302&registrar=pbx.test&userName=sip:alice@pbx.test:5070&expires=60"
         "&contacts=sip:a@pbx1.test,,sip:b@pbx2.test",
         919,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalRegisterRedirectEvent>(m);
             EXPECT_EQ(e.responseCode, 302);
             EXPECT_EQ(TestText::Str(e.registrar), L"pbx.test");
             EXPECT_EQ(TestText::Str(e.userName), L"alice@pbx.test");
             EXPECT_EQ(e.expires, 60);
             EXPECT_EQ(ReportTexts(e.contacts), (std::vector<string>{"sip:a@pbx1.test", "sip:b@pbx2.test"}));
         },
         {}},
        {"OPTIONS_RESPONSE",
         "&responseCode=200&reason=OK",
         928,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalOptionsResponseEvent>(m);
             EXPECT_EQ(e.responseCode, 200);
             EXPECT_EQ(TestText::Str(e.reason), L"OK");
         },
         {}},
        {"SUBSCRIBE_RESPONSE",
         "&responseCode=423&expires=3600&minExpires=600&retry-after=30&reason=Too Brief",
         861,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalSubscribeResponseEvent>(m);
             EXPECT_EQ(e.responseCode, 423);
             EXPECT_EQ(e.expires, 3600);
             EXPECT_EQ(e.minExpires, 600);
             EXPECT_EQ(e.retryAfter, 30);
             EXPECT_EQ(TestText::Str(e.reason), L"Too Brief");
         },
         {}},
        {"SUBSCRIBE_REDIRECT",
         "&responseCode=301&contacts=sip:c@pbx3.test",
         862,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalSubscribeRedirectEvent>(m);
             EXPECT_EQ(e.responseCode, 301);
             EXPECT_EQ(ReportTexts(e.contacts), (std::vector<string>{"sip:c@pbx3.test"}));
         },
         {}},
        {"SUBSCRIBER_TERMINATED",
         "&reason=gone",
         860,
         [](const Msg::CBaseMessage& m) { ReportAs<Msg::CSignalSubscriberTerminatedEvent>(m); },
         {}},
        {"PUBLISH_RESPONSE",
         "&responseCode=200&expires=3600&minExpires=60&reason=OK",
         863,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalPublishResponseEvent>(m);
             EXPECT_EQ(e.responseCode, 200);
             EXPECT_EQ(e.expires, 3600);
             EXPECT_EQ(e.minExpires, 60);
             EXPECT_EQ(TestText::Str(e.reason), L"OK");
         },
         {}},
        {"REMOTE_PUBLISH",
         "&expires=1800",
         863,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalPublishResponseEvent>(m);
             EXPECT_EQ(e.responseCode, -1);
             EXPECT_EQ(e.expires, 1800);
             EXPECT_EQ(e.minExpires, -1);
         },
         {}},
        {"REFER_RESPONSE",
         "&responseCode=202&reason=Accepted",
         883,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalReferResponseEvent>(m);
             EXPECT_EQ(e.responseCode, 202);
             EXPECT_EQ(TestText::Str(e.reason), L"Accepted");
         },
         {}},
        {"IM_RESPONSE",
         "&responseCode=404&reason=Not Found",
         853,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalIMResponseEvent>(m);
             EXPECT_EQ(e.responseCode, 404);
             EXPECT_EQ(TestText::Str(e.reason), L"Not Found");
         },
         {}},
        {"REMOTE_SUBSCRIBE",
         "&from=sip:bob@pbx.test:5060&to=sip:alice@pbx.test:5060&contact=<sip:bob@pbx.test>&expires=3600"
         "&package=presence&accept=application/pidf+xml",
         859,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalRemoteSubscribeEvent>(m);
             EXPECT_EQ(TestText::Str(e.from), L"bob@pbx.test");
             EXPECT_EQ(TestText::Str(e.to), L"alice@pbx.test");
             EXPECT_EQ(TestText::Str(e.contact), L"<sip:bob@pbx.test>");
             EXPECT_EQ(e.expires, 3600);
             EXPECT_EQ(TestText::Str(e.package), L"presence");
         },
         {}},
        {"REMOTE_SUBSCRIBE",
         "&package=presence.winfo",
         858,
         [](const Msg::CBaseMessage& m) { EXPECT_EQ(ReportAs<Msg::CSignalRemoteSubscribeEvent>(m).expires, -1); },
         {}},
        {"REMOTE_SUBSCRIBE", "&package=Presence", 858, nullptr, {}},
        {"PRESENCE_INITIATE_PUBLISH",
         "&actionid=a1" + ReportPais(),
         924,
         &ExpectReportPaisOf<Msg::CSignalPresenceInitiatePublishEvent>,
         {}},
        {"PRESENCE_INITIATE_SUBSCRIBE",
         "&actionid=a1" + ReportPais(),
         925,
         &ExpectReportPaisOf<Msg::CSignalPresenceInitiateSubscribeEvent>,
         {}},
        {"PRESENCE_INITIATE_PUBLISH_THEN_SUBSCRIBE",
         "&actionid=a1" + ReportPais(),
         926,
         &ExpectReportPaisOf<Msg::CSignalPresenceInitiatePublishThenSubscribeEvent>,
         {}},
        {"PRESENCE_REDIRECT",
         "&actionid=a2&psaddress=sip:ps@pbx.test",
         927,
         [](const Msg::CBaseMessage& m) {
             const auto& e = ReportAs<Msg::CSignalPresenceRedirectEvent>(m);
             EXPECT_EQ(TestText::Str(e.actionid), L"a2");
             EXPECT_EQ(TestText::Str(e.psaddress), L"sip:ps@pbx.test");
         },
         {}},
        // A new session is accepted before its body is fetched; a pager
        // message after; a message in a session is not accepted again.
        {"INCOMING_IMSESSION",
         kReportMessageKeys,
         874,
         &ExpectReportMessage<Msg::CSignalIncomingIMSessionEvent>,
         {"LineIMSessionAccept 7", "LineGetAttachment 7"}},
        {"PAGE_MESSAGE",
         kReportMessageKeys,
         852,
         &ExpectReportMessage<Msg::CSignalPageMessageEvent>,
         {"LineGetAttachment 7", "LineIMSessionAccept 7"}},
        {"SESSION_MESSAGE",
         kReportMessageKeys,
         851,
         &ExpectReportMessage<Msg::CSignalSessionMessageEvent>,
         {"LineGetAttachment 7"}},
    };
}

} // namespace

TEST_F(UAEventReports, EachEventGivesItsMessage)
{
    lineManager.attachments = {{"m1", kReportMessageBody}};
    for (const SReportRow& row : ReportRows()) {
        SCOPED_TRACE(std::string(row.eventName) + row.keys);
        observer.events.clear();
        lineManager.calls.clear();
        EXPECT_EQ(Handle(row.eventName, kReportLine + row.keys), 1);
        ASSERT_EQ(observer.events.size(), 1u);
        const Msg::CBaseMessage& message = *observer.events.front();
        EXPECT_EQ(message.typeId, row.typeId);
        EXPECT_EQ(message.category, 6);
        EXPECT_EQ(message.targetId, kSignalingManagerId);
        const auto& line = ReportAs<Msg::CSignalLineEvent>(message);
        EXPECT_EQ(TestText::Str(line.lineSetName), L"ls1");
        EXPECT_EQ(line.lineNumber, 3);
        if (row.check)
            row.check(message);
        std::vector<std::string> calls;
        for (const CRecordingLineManager::SCall& call : lineManager.calls) {
            EXPECT_EQ(call.lineSetName, "ls1");
            EXPECT_EQ(call.lineNumber, 3);
            calls.push_back(call.name + " " + std::to_string(call.index));
        }
        EXPECT_EQ(calls, row.calls);
    }
}

TEST_F(UAEventReports, MessageWithoutAttachmentsHasNoBody)
{
    EXPECT_EQ(Handle("SESSION_MESSAGE", std::string(kReportLine) + "&from=sip:bob@pbx.test&fromName=Bob"), 1);
    auto* event = observer.Single<Msg::CSignalSessionMessageEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->body.IsEmpty());
    EXPECT_EQ(TestText::Str(event->fromName), L"Bob");
    EXPECT_TRUE(lineManager.calls.empty());
}

TEST_F(UAEventReports, UnreadablePayloadPostsNothingAndTouchesNoLine)
{
    const char* const names[] = {
        "REGISTER_RESPONSE",
        "REGISTER_REDIRECT",
        "OPTIONS_RESPONSE",
        "SUBSCRIBE_RESPONSE",
        "SUBSCRIBE_REDIRECT",
        "SUBSCRIBER_TERMINATED",
        "PUBLISH_RESPONSE",
        "REMOTE_PUBLISH",
        "REFER_RESPONSE",
        "IM_RESPONSE",
        "REMOTE_SUBSCRIBE",
        "REMOTE_NOTIFICATION",
        "REMOTE_UNSOLICITED_NOTIFY",
        "PRESENCE_INITIATE_PUBLISH",
        "PRESENCE_INITIATE_SUBSCRIBE",
        "PRESENCE_INITIATE_PUBLISH_THEN_SUBSCRIBE",
        "PRESENCE_REDIRECT",
        "INCOMING_IMSESSION",
        "PAGE_MESSAGE",
        "SESSION_MESSAGE",
    };
    adaptorHelper.registrationState = 4;
    lineManager.attachments = {{"m1", kReportMessageBody}};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A key given twice makes the whole payload unreadable.
        EXPECT_EQ(Handle(name, std::string(kReportLine) + "&package=message-summary&expires=5" + kReportMessageKeys +
                                   "&from=sip:eve@pbx.test"),
                  0);
    }
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(lineManager.calls.empty());
}

TEST_F(UAEventReports, LinesWithPayloadValuesRespectThePasswordGuard)
{
    struct SRow {
        const char* eventName;
        const char* keys;
        const char* line; // a line that shows a value of the payload
    };
    const SRow rows[] = {
        {"REMOTE_NOTIFICATION", "&package=x-unknown&to=sip:alice@pbx.test",
         "Unexpected event package received: x-unknown."},
        {"REMOTE_NOTIFICATION", "&package=dialog&to=sip:alice@pbx.test", "Far-end= alice@pbx.test."},
        {"REMOTE_SUBSCRIBE", "&package=dialog&from=sip:bob@pbx.test", "From= bob@pbx.test"},
        {"SESSION_MESSAGE", "&from=sip:bob@pbx.test&attachments=text/plain:m1:6", "sipEvent.m_sBody= h\xc3\xa9llo"},
    };
    lineManager.attachments = {{"m1", kReportMessageBody}};
    for (const SRow& row : rows) {
        for (const bool secret : {false, true}) {
            SCOPED_TRACE(std::string(row.eventName) + row.keys + (secret ? " with password" : ""));
            LogCapture log;
            Handle(row.eventName,
                   std::string(kReportLine) + row.keys + (secret ? "&contact=qelto-zq-agent-password=s3cr3t" : ""));
            EXPECT_EQ(log.Contains(row.line), !secret);
            EXPECT_FALSE(log.Contains("s3cr3t"));
        }
    }
}
