// A call's events through the UA event handler: the event each name posts
// with its fields, the shared-control variants, the media work, the INFO
// bodies, and the incoming call's decisions (conference, shared control,
// flags, line id, history).
#include "adaptor/signal/zhsip/RecordText.h"
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"
#include "adaptor/signal/zhsip/tests/UAEventPayloadText.h"

#include "testing/LogCapture.h"
#include "message/SignalLineEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace UAEventPayloadText;

// Drives named call events with text payloads through the UA event handler and checks the message
// each one posts and what it asked of the line. The tests share one observer and one line manager
// from the fixture, so Reset has to run before each payload whose result is counted. Most checks
// are tables: a loop resets, calls Handle, expects a single event and passes it to the row's own
// check. This constant is the payload pair that turns a row into its shared-control variant,
// through the marker behind the address in the to value.
constexpr char kSharedControlTo[] = "to=sip:desk@h;qelto-shared-control";

// One row of the event table. The loop compares the name, type id and category itself, so check
// only has to look at fields peculiar to the event. In these rows an ordinary event has category 6
// and its shared-control variant category 26 with a type id of its own, such as 844 against 908
// for an alert.
struct SCallCase {
    const char* what;
    const char* eventName;
    std::string payload;
    const wchar_t* messageName;
    int typeId;
    int category;
    std::function<void(const Msg::CBaseMessage&)> check;
};

// The cast to a reference throws std::bad_cast when the posted object is of another class, which
// ends the test as failed instead of reading a wrong object. Shared-control rows pass through here
// with the ordinary class, so they also need the shared-control class to derive from it.
template <class Event>
const Event& EventAs(const Msg::CBaseMessage& event)
{
    return dynamic_cast<const Event&>(event);
}

// Stands in where the common checks of the loop are enough. A row can't leave check empty, because
// calling an empty std::function throws.
void NoFieldCheck(const Msg::CBaseMessage&) {}

// A contact list of one element.
std::string OneContact(const std::string& element)
{
    return Counted("contacts", Braced({element}));
}

class UAEventCallsTest : public UAEventHandlerFixture {
protected:
    // What a test varies in a media record; ServeMedia fills in transport and direction with the
    // same values for each entry.
    struct SMedia {
        std::string type;
        std::string address;
        int32_t port;
    };

    // Each test row starts from an empty record of what was posted and
    // asked, with a line that has no media and no bandwidth lines.
    void Reset()
    {
        observer.events.clear();
        lineManager.calls.clear();
        lineManager.attachments.clear();
        // A media server left over from an earlier payload would go on answering with that
        // payload's records, so it is removed together with the recorded calls.
        lineManager.fillMedia = nullptr;
        lineManager.bandwidthLines.clear();
    }

    // The line's media records, by media index.
    void ServeMedia(std::vector<SMedia> media)
    {
        // The list is captured by value because the line manager calls the function later, during
        // Handle, when the argument of ServeMedia no longer exists. The index is the position in
        // the list: with audio on 5004 and video on 5006, index 0 fills in the audio record and
        // index 1 the video record.
        lineManager.fillMedia = [media](int32_t index, ZHSIP::sLMMediaConnection& record) -> uint32_t {
            // The range is checked on the signed value, before the cast below, since a negative
            // index would turn into a huge unsigned one. Outside the list the record stays
            // untouched and the caller gets the failure code.
            if (index < 0 || index >= static_cast<int32_t>(media.size()))
                return CRecordingLineManager::kFailure;
            const SMedia& entry = media[static_cast<size_t>(index)];
            RecordText::Set(record.szMediaType, entry.type);
            RecordText::Set(record.szConnectionAddress, entry.address);
            RecordText::Set(record.szTransport, "RTP/AVP");
            record.nPort = entry.port;
            record.nDirection = ZHSIP::kDirectionSendRecv;
            return ZHSIP::kSuccessCode;
        };
    }

    // Every call went to line 4 of "ls1" for the handler's user agent instance;
    // the media and bandwidth calls with the retrieval mode.
    void ExpectLineCalls(int32_t mediaRetrieval) const
    {
        // Without this check the loop would pass on an empty list, and a handler that never asked
        // the line would go unnoticed.
        EXPECT_FALSE(lineManager.calls.empty());
        for (const CRecordingLineManager::SCall& call : lineManager.calls) {
            SCOPED_TRACE(call.name);
            EXPECT_EQ(call.lineSetName, "ls1");
            EXPECT_EQ(call.lineNumber, 4);
            // The recorder's index field is expected to hold the user agent instance here, not a
            // media index.
            EXPECT_EQ(call.index, kSignalingManagerId);
            // The recorder keeps the retrieval mode in different fields: as text for
            // LineGetMediaConnection, so mode 2 is compared with "2", and as a number for the
            // other calls. A new kind of line call without a mode would fail in the else branch.
            if (call.name == "LineGetMediaConnection") {
                EXPECT_EQ(call.text, std::to_string(mediaRetrieval));
            } else {
                EXPECT_EQ(call.value, mediaRetrieval);
            }
        }
    }
};

} // namespace

// The rows cover ordinary and shared-control forms side by side. Where the marker counts depends
// on the event: an alert with it in from stays the ordinary 844, while a disconnect or an error
// with it in from becomes 906 or 911.
TEST_F(UAEventCallsTest, EachEventPostsItsMessageWithItsFields)
{
    // The contact is a nested element with pairs of its own, and its last value, p=1, contains an
    // equals sign itself. Several rows reuse this contact and the pai below, so a change here
    // affects each of their expectations.
    const std::string contact = OneContact("url=sip:far@h.example:5062&displayText=Far&parameters=p=1");
    const std::string pai = Counted("pais", Braced({"url=sip:id@h.example&displayText=Id"}));
    const std::vector<SCallCase> cases = {
        {"alert", "REMOTE_ALERT",
         LinePayload(
             {"to=sip:bob@h.example:5070", contact, pai, "responseCode=180", "callID=c1", "fromTag=t1", "privacy=id"}),
         L"SignalRemoteAlertEvent", 844, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteAlertEvent>(e);
             EXPECT_EQ(event.responseCode, 180);
             EXPECT_EQ(event.to.url, L"bob@h.example");
             // An ASSERT inside a check returns from that lambda only, so it protects the GetAt(0)
             // calls below while the loop still goes on to the next row.
             ASSERT_EQ(event.contacts.GetCount(), 1u);
             EXPECT_EQ(event.contacts.GetAt(0)->url, L"far@h.example");
             EXPECT_EQ(event.contacts.GetAt(0)->displayText, L"Far");
             ASSERT_EQ(event.pais.GetCount(), 1u);
             EXPECT_EQ(event.pais.GetAt(0)->url, L"id@h.example");
             EXPECT_EQ(event.callID, L"c1");
             EXPECT_EQ(event.fromTag, L"t1");
             EXPECT_TRUE(event.privacy);
         }},
        {"alert, privacy not exactly id", "REMOTE_ALERT", LinePayload({"privacy=ID"}), L"SignalRemoteAlertEvent", 844,
         6, [](const Msg::CBaseMessage& e) { EXPECT_FALSE(EventAs<Msg::CSignalRemoteAlertEvent>(e).privacy); }},
        {"alert under shared control", "REMOTE_ALERT", LinePayload({kSharedControlTo, "responseCode=183"}),
         L"SignalSCRemoteAlertEvent", 908, 26,
         [](const Msg::CBaseMessage& e) { EXPECT_EQ(EventAs<Msg::CSignalRemoteAlertEvent>(e).responseCode, 183); }},
        {"alert: only to is looked at", "REMOTE_ALERT", LinePayload({"from=sip:desk@h;qelto-shared-control"}),
         L"SignalRemoteAlertEvent", 844, 6, NoFieldCheck},
        {"connect", "REMOTE_CONNECT", LinePayload({"toDisplayText=Bob%20B", "privacy=id", contact, pai, "keepMpro=no"}),
         L"SignalRemoteConnectEvent", 845, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteConnectEvent>(e);
             // The display text is percent-decoded, %20 becoming a space; the media offer row does
             // the same with %2F and a slash.
             EXPECT_EQ(event.toDisplayText, L"Bob B");
             EXPECT_TRUE(event.privacy);
             EXPECT_EQ(event.contacts.GetCount(), 1u);
             EXPECT_EQ(event.pais.GetCount(), 1u);
             // Only the exact value "no" switches this off. The next row sends "No" and expects
             // true.
             EXPECT_FALSE(event.keepMpro);
             // The payload has no allow list, so conferences count as not allowed even though a
             // contact is present.
             EXPECT_FALSE(event.conferenceAllowed);
         }},
        {"connect, keepMpro not exactly no", "REMOTE_CONNECT", LinePayload({"keepMpro=No"}),
         L"SignalRemoteConnectEvent", 845, 6,
         [](const Msg::CBaseMessage& e) { EXPECT_TRUE(EventAs<Msg::CSignalRemoteConnectEvent>(e).keepMpro); }},
        {"connect under shared control", "REMOTE_CONNECT", LinePayload({kSharedControlTo}),
         L"SignalSCRemoteConnectEvent", 909, 26, NoFieldCheck},
        {"connect ack", "REMOTE_CONNECT_ACK", LinePayload({"to=sip:b@h"}), L"SignalRemoteConnectAckEvent", 884, 6,
         NoFieldCheck},
        {"connect ack under shared control", "REMOTE_CONNECT_ACK", LinePayload({kSharedControlTo}),
         L"SignalSCRemoteConnectAckEvent", 910, 26, NoFieldCheck},
        {"remote disconnect", "REMOTE_DISCONNECT", LinePayload({"to=sip:b@h", "from=sip:a@h"}),
         L"SignalRemoteDisconnectEvent", 846, 6, NoFieldCheck},
        {"remote disconnect, marker in from", "REMOTE_DISCONNECT",
         LinePayload({"from=sip:desk@h;qelto-shared-control"}), L"SignalSCRemoteDisconnectEvent", 906, 26,
         NoFieldCheck},
        {"local disconnect", "LOCAL_DISCONNECT", LinePayload({"to=sip:b@h"}), L"SignalLocalDisconnectEvent", 847, 6,
         NoFieldCheck},
        {"local disconnect under shared control", "LOCAL_DISCONNECT", LinePayload({kSharedControlTo}),
         L"SignalSCLocalDisconnectEvent", 907, 26, NoFieldCheck},
        {"error", "REMOTE_ERROR",
         LinePayload({"to=sip:b@h", "responseCode=486", "reason=Busy Here", "warning=399 h x",
                      "HasInviteXferInvolvement=true", "LineReferredFrom=2", "retry-after=30"}),
         L"SignalRemoteErrorEvent", 849, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteErrorEvent>(e);
             EXPECT_EQ(event.responseCode, 486);
             EXPECT_EQ(event.reason, L"Busy Here");
             EXPECT_EQ(event.warning, L"399 h x");
             // The flag needs the exact text "true"; the forwarded-call row below sends "True" and
             // expects false.
             EXPECT_TRUE(event.HasInviteXferInvolvement);
             EXPECT_EQ(event.LineReferredFrom, 2);
             EXPECT_EQ(event.retryAfter, 30);
         }},
        {"error of a forwarded call", "REMOTE_ERROR",
         LinePayload({"to=sip:b@h;enhanced-call-forwarding", "reason=Gone", "HasInviteXferInvolvement=True"}),
         L"SignalRemoteErrorEvent", 849, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteErrorEvent>(e);
             // When to carries the enhanced-call-forwarding marker, the whole to value is appended
             // to the reason with no separator. "Gone" followed by
             // "sip:b@h;enhanced-call-forwarding" gives the expected text, and here the scheme is
             // kept.
             EXPECT_EQ(event.reason, L"Gonesip:b@h;enhanced-call-forwarding");
             EXPECT_FALSE(event.HasInviteXferInvolvement);
             // No retry-after pair was sent, and -1 tells that apart from a real value such as the
             // 30 in the row above.
             EXPECT_EQ(event.retryAfter, -1);
         }},
        {"error, marker in from", "REMOTE_ERROR", LinePayload({"from=sip:desk@h;qelto-shared-control"}),
         L"SignalSCRemoteErrorEvent", 911, 26, NoFieldCheck},
        {"redirect", "REMOTE_REDIRECT", LinePayload({"redirectURL=sip:x@h", "responseCode=302"}),
         L"SignalRemoteRedirectEvent", 848, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteRedirectEvent>(e);
             // Unlike to and from, the redirect address is passed on as received, scheme included.
             // The screening URL below is treated the same way.
             EXPECT_EQ(event.redirectURL, L"sip:x@h");
             EXPECT_EQ(event.responseCode, 302);
         }},
        {"screening", "CALL_MANAGEMENT_SCREENING", LinePayload({"screeningURL=sip:s@h", "responseCode=181"}),
         L"SignalCallManagementScreeningEvent", 915, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalCallManagementScreeningEvent>(e);
             EXPECT_EQ(event.screeningURL, L"sip:s@h");
             EXPECT_EQ(event.responseCode, 181);
         }},
        {"media offer", "REMOTE_MEDIAOFFER",
         LinePayload({"toDisplayText=A%2FB", contact, pai, Counted("conferenceUri", "sip:c@h;token=9")}),
         L"SignalRemoteMediaOfferEvent", 842, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteMediaOfferEvent>(e);
             EXPECT_EQ(event.toDisplayText, L"A/B");
             EXPECT_EQ(event.contacts.GetCount(), 1u);
             EXPECT_EQ(event.pais.GetCount(), 1u);
             // The URI is taken over unchanged because it has a token parameter. The following row
             // sends sip:c@h without one and expects the field to stay empty.
             EXPECT_EQ(event.conferenceUri, L"sip:c@h;token=9");
         }},
        {"media offer, conference uri without token", "REMOTE_MEDIAOFFER", LinePayload({"conferenceUri=sip:c@h"}),
         L"SignalRemoteMediaOfferEvent", 842, 6,
         [](const Msg::CBaseMessage& e) {
             EXPECT_TRUE(EventAs<Msg::CSignalRemoteMediaOfferEvent>(e).conferenceUri.IsEmpty());
         }},
        {"media change", "REMOTE_MEDIACHANGE",
         LinePayload({Counted("from", "url=sip:a@h.example:5060&displayText=Ann"), "collectedDigits=123",
                      "alertInfoParams=a,,b", OneContact("url=sip:f@h&parameters=isfocus;token=7")}),
         L"SignalRemoteMediaChangeEvent", 841, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteMediaChangeEvent>(e);
             // Here from is a nested value with url and displayText pairs, which are split into
             // the address without scheme and port and the display name. The media query row shows
             // that a bare sip:q@h:5070 is accepted too and gives q@h.
             EXPECT_EQ(event.from, L"a@h.example");
             EXPECT_EQ(event.fromDisplayText, L"Ann");
             EXPECT_EQ(event.collectedDigits, L"123");
             // Empty items are skipped: "a,,b" yields two entries, so index 1 is b and not the gap
             // between the commas.
             ASSERT_EQ(event.alertInfoParams.GetCount(), 2u);
             EXPECT_EQ(*event.alertInfoParams.GetAt(1), L"b");
             // No token in the key: the first contact's url and parameters.
             EXPECT_EQ(event.conferenceUri, L"f@h;isfocus;token=7");
         }},
        {"media query", "REMOTE_MEDIAQUERY", LinePayload({"from=sip:q@h:5070", "collectedDigits=9", contact}),
         L"SignalRemoteMediaQueryEvent", 843, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteMediaQueryEvent>(e);
             EXPECT_EQ(event.from, L"q@h");
             EXPECT_EQ(event.collectedDigits, L"9");
             EXPECT_EQ(event.contacts.GetCount(), 1u);
         }},
        {"update", "REMOTE_UPDATE", LinePayload({"from=sip:u@h", "privacy=id", "collectedDigits=", contact, pai}),
         L"SignalRemoteUpdateContactInfoEvent", 885, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteUpdateContactInfoEvent>(e);
             EXPECT_EQ(event.from, L"u@h");
             EXPECT_TRUE(event.privacy);
             // A key with nothing behind the equals sign is readable and gives an empty field; it
             // doesn't make the payload fail.
             EXPECT_TRUE(event.collectedDigits.IsEmpty());
             EXPECT_EQ(event.contacts.GetCount(), 1u);
             EXPECT_EQ(event.pais.GetCount(), 1u);
         }},
        {"info without a body", "REMOTE_INFO", LinePayload({"from=sip:a@h"}), L"SignalRemoteInfoEvent", 854, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalRemoteInfoEvent>(e);
             // With no attachments listed there is nothing to fetch, so the event is still posted,
             // with an empty body and content type 0.
             EXPECT_TRUE(event.body.IsEmpty());
             EXPECT_EQ(event.contentType, 0);
         }},
        {"info response", "INFO_RESPONSE",
         LinePayload({"responseCode=200", "reason=OK", "CSeqNum=12", "contentType=application/ccmp+xml;charset=utf-8"}),
         L"SignalInfoResponseEvent", 855, 6,
         [](const Msg::CBaseMessage& e) {
             const auto& event = EventAs<Msg::CSignalInfoResponseEvent>(e);
             // The content type begins with application/ccmp+xml, yet this row, which lists no
             // attachments, expects the plain response 855. InfoBodiesAreFetchedFromTheLine lists
             // two bodies and expects the separate type 914.
             EXPECT_EQ(event.responseCode, 200);
             EXPECT_EQ(event.reason, L"OK");
             EXPECT_EQ(event.CSeqNum, 12);
         }},
        {"info response under shared control", "INFO_RESPONSE",
         LinePayload({kSharedControlTo, "responseCode=200", "contentType=application/ccmp+xml"}),
         L"SignalSCInfoResponseEvent", 913, 26,
         [](const Msg::CBaseMessage& e) { EXPECT_EQ(EventAs<Msg::CSignalInfoResponseEvent>(e).responseCode, 200); }},
    };
    for (const SCallCase& row : cases) {
        SCOPED_TRACE(row.what);
        Reset();
        // Handle is expected to return 1 for an event it posted; the unreadable payloads further
        // down expect 0.
        EXPECT_EQ(Handle(row.eventName, row.payload), 1);
        // Calling front() on an empty vector is undefined, so the count must be asserted first.
        // This ASSERT stands in the test body itself, so a failure leaves the test and the
        // remaining rows are not run.
        ASSERT_EQ(observer.events.size(), 1u);
        const Msg::CBaseMessage& event = *observer.events.front();
        EXPECT_EQ(event.GetElementName(), row.messageName);
        EXPECT_EQ(event.typeId, row.typeId);
        EXPECT_EQ(event.category, row.category);
        EXPECT_EQ(event.targetId, kSignalingManagerId);
        const auto& line = dynamic_cast<const Msg::CSignalLineEvent&>(event);
        // The rows never name a line, so "ls1" and 4 come from LinePayload; ExpectLineCalls relies
        // on the same two values.
        EXPECT_EQ(line.lineSetName, L"ls1");
        EXPECT_EQ(line.lineNumber, 4);
        row.check(event);
    }
}

TEST_F(UAEventCallsTest, InfoSequenceChangeReachesEverySignalingManager)
{
    Reset();
    ASSERT_EQ(Handle("INFO_SEQ_CHANGE_EVENT", LinePayload({"oldCSeqNum=4", "newCSeqNum=5"})), 1);
    const auto* event = observer.Single<Msg::CSignalInfoSeqNumberChangeEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->typeId, 856);
    // The other events in these tests are addressed to kSignalingManagerId. This one is expected
    // with the target -2 instead, while still naming the line it came from.
    EXPECT_EQ(event->targetId, -2);
    EXPECT_EQ(event->lineNumber, 4);
    EXPECT_EQ(event->oldCSeqNum, 4);
    EXPECT_EQ(event->newCSeqNum, 5);
}

// An unreadable payload posts nothing and asks the line for nothing; each
// operation writes its own entry and failure lines.
TEST_F(UAEventCallsTest, AnUnreadablePayloadPostsNothing)
{
    // The three ways the payload may follow the failure text. With ePattern it stands in
    // parentheses without a full stop behind them, with eParenthesised a full stop follows, and
    // with eRaw it doesn't appear in parentheses directly behind the tab.
    enum EFailure { ePattern, eParenthesised, eRaw };
    struct SCase {
        const char* eventName;
        // Matched as a substring of the log, so a line that stops after "data= " leaves open what
        // comes next. A line ending in "data= )." instead requires that nothing is printed there,
        // although the payload sent isn't empty.
        const char* entryLine;
        // Kept apart from the entry line because the two can spell the name differently: the
        // screening event enters as "OnCall management Screening" but fails as
        // "OnCallManagementScreening".
        const char* operation;
        EFailure failure;
    };
    const SCase cases[] = {
        {"INCOMING_CALL", "OnInvite(event name= INCOMING_CALL, type= 3002, data= ).", "OnInvite", eRaw},
        {"REMOTE_CONNECT", "OnRemoteConnect(event name= REMOTE_CONNECT, type= 3002, data= ", "OnRemoteConnect", eRaw},
        {"REMOTE_ERROR", "OnRemoteError(event name= REMOTE_ERROR, type= 3002, data= ).", "OnRemoteError", eRaw},
        {"REMOTE_MEDIAOFFER",
         "OnRemoteMediaOffer(event name= REMOTE_MEDIAOFFER, type= 3002, data= ", "OnRemoteMediaOffer", eRaw},
        {"REMOTE_ALERT", "OnRemoteAlert(event name= REMOTE_ALERT, type= 3002).", "OnRemoteAlert", eParenthesised},
        {"LOCAL_DISCONNECT", "OnLocalDisconnect(event name= LOCAL_DISCONNECT, type= 3002).", "OnLocalDisconnect",
         eParenthesised},
        {"REMOTE_INFO", "OnRemoteInfo(event name= REMOTE_INFO, type= 3002).", "OnRemoteInfo", ePattern},
        {"INFO_RESPONSE", "OnInfoResponse(event name= INFO_RESPONSE, type= 3002).", "OnInfoResponse", ePattern},
        {"CALL_MANAGEMENT_SCREENING", "OnCall management Screening(event name= CALL_MANAGEMENT_SCREENING, type= 3002).",
         "OnCallManagementScreening", ePattern},
    };
    // The key to appears twice. Each row sends this same payload and expects it to be refused.
    const std::string payload = "lineSetName=ls1&to=a&to=b";
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.eventName);
        // Made anew for each row, so that the negative checks at the end see the lines of this
        // row's event alone.
        LogCapture log;
        Reset();
        EXPECT_EQ(Handle(row.eventName, payload), 0);
        EXPECT_TRUE(observer.events.empty());
        // The line must not be asked for media or bodies before the payload has been read
        // successfully.
        EXPECT_TRUE(lineManager.calls.empty());
        EXPECT_TRUE(log.Contains(row.entryLine)) << log.Text();
        const std::string failure = std::string(row.operation) + ": Unable to parse the received data:\t";
        EXPECT_TRUE(log.Contains(failure)) << log.Text();
        // The two comparisons together tell the forms apart: eRaw expects false and false,
        // ePattern true and false, eParenthesised true and true. The second search text is the
        // first plus a full stop, so it can only be found where the first is found as well.
        EXPECT_EQ(log.Contains(failure + "(" + payload + ")"), row.failure != eRaw);
        EXPECT_EQ(log.Contains(failure + "(" + payload + ")."), row.failure == eParenthesised);
    }
}

// The media of an answered call: the session bit rate and one connection
// per media record, each with the operator's "Call established" line; a desk
// phone's call fetches nothing but the answer's media and carries none.
TEST_F(UAEventCallsTest, SessionEventsCarryTheLinesMedia)
{
    for (const char* name :
         {"REMOTE_ALERT", "REMOTE_CONNECT", "REMOTE_CONNECT_ACK", "INCOMING_CALL", "REMOTE_MEDIACHANGE"}) {
        SCOPED_TRACE(name);
        Reset();
        ServeMedia({{"audio", "192.0.2.7", 5004}, {"video", "192.0.2.7", 5006}});
        // The number behind "AS:" is the expected session bit rate, 64. Without any bandwidth line
        // the offer further down expects -1.
        lineManager.bandwidthLines = {L"AS:64"};
        ASSERT_EQ(Handle(name, LinePayload({"media=audio:0,video:0", "mediaRetrieval=2"})), 1);
        ASSERT_EQ(observer.events.size(), 1u);
        // The five events have different classes, so the check goes through their common session
        // base, which holds the connections and the bit rate.
        const auto& event = dynamic_cast<const Msg::CSignalSessionEvent&>(*observer.events.front());
        EXPECT_EQ(event.sessionMaxBitRate, 64);
        ASSERT_EQ(event.GetConnections().GetCount(), 2u);
        EXPECT_EQ((*event.GetConnections().GetAt(0))->remoteAddress.ToString(), L"192.0.2.7:5004");
        // A count of two would also be met by two audio connections; this makes sure the video
        // record was recognised as video.
        EXPECT_NE(event.GetVideoConnection(), nullptr);
        ExpectLineCalls(2);
    }

    Reset();
    ServeMedia({{"audio", "192.0.2.8", 6000}});
    ASSERT_EQ(Handle("REMOTE_MEDIAOFFER", LinePayload({"media=audio:0"})), 1);
    const auto* offered = observer.Single<Msg::CSignalRemoteMediaOfferEvent>();
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->sessionMaxBitRate, -1); // no bandwidth lines
    ASSERT_EQ(offered->GetConnections().GetCount(), 1u);
    ExpectLineCalls(1); // an offer's records are always read this way

    for (const char* name : {"REMOTE_ALERT", "REMOTE_CONNECT_ACK", "INCOMING_CALL"}) {
        SCOPED_TRACE(std::string(name) + " under shared control");
        Reset();
        // A record is on offer on purpose: the empty connection list then shows that the handler
        // didn't ask, not that the line had nothing to give.
        ServeMedia({{"audio", "192.0.2.7", 5004}});
        ASSERT_EQ(Handle(name, LinePayload({kSharedControlTo, "media=audio:0"})), 1);
        const auto& event = dynamic_cast<const Msg::CSignalSessionEvent&>(*observer.events.front());
        EXPECT_EQ(event.GetConnections().GetCount(), 0u);
        EXPECT_TRUE(lineManager.calls.empty());
    }
    // REMOTE_CONNECT is tested apart from the loop above because it does read the answer's media
    // under shared control, and then leaves it out of the event.
    Reset();
    ServeMedia({{"audio", "192.0.2.7", 5004}});
    ASSERT_EQ(Handle("REMOTE_CONNECT", LinePayload({kSharedControlTo, "media=audio:0"})), 1);
    const auto* connected = observer.Single<Msg::CSignalSCRemoteConnectEvent>();
    ASSERT_NE(connected, nullptr);
    EXPECT_EQ(connected->GetConnections().GetCount(), 0u);
    EXPECT_EQ(connected->sessionMaxBitRate, -1);
    // Exactly one call means that the bandwidth lines were not requested, which agrees with the
    // bit rate of -1.
    ASSERT_EQ(lineManager.calls.size(), 1u);
    EXPECT_EQ(lineManager.calls[0].name, "LineGetMediaConnection");
}

TEST_F(UAEventCallsTest, CallEstablishedLineNamesEachConnection)
{
    LogCapture log;
    Reset();
    ServeMedia({{"audio", "192.0.2.9", 7000}});
    ASSERT_EQ(Handle("REMOTE_CONNECT_ACK", LinePayload({"media=audio:0"})), 1);
    // The search text must match to the letter, including the two spaces before the address.
    EXPECT_TRUE(log.Contains(".TEL CALL-601 Call established to  192.0.2.9:7000"));
}

// An INFO's first body with its content code; an INFO response in the
// conference-control protocol carries every body, decoded by its charset.
TEST_F(UAEventCallsTest, InfoBodiesAreFetchedFromTheLine)
{
    Reset();
    // Bodies are stored by the id that the payload names. An attachment entry reads type, id and
    // length, so application/media_control+xml:a1:5 refers to the five bytes of "<mc/>".
    lineManager.attachments = {{"a1", "<mc/>"}, {"a2", "second"}};
    ASSERT_EQ(Handle("REMOTE_INFO",
                     LinePayload({Counted("attachments", "application/media_control+xml:a1:5,text/plain:a2:6")})),
              1);
    const auto* event = observer.Single<Msg::CSignalRemoteInfoEvent>();
    ASSERT_NE(event, nullptr);
    // The payload lists two attachments, but an INFO event carries just the first; "second" must
    // not show up in the body.
    EXPECT_EQ(event->body, L"<mc/>");
    EXPECT_EQ(event->contentType, 2);

    Reset();
    lineManager.attachments = {{"a1", "<sc/>"}};
    ASSERT_EQ(
        Handle("REMOTE_INFO", LinePayload({kSharedControlTo, Counted("attachments", "application/frolt+xml:a1:5")})),
        1);
    const auto* deskEvent = observer.Single<Msg::CSignalSCRemoteInfoEvent>();
    ASSERT_NE(deskEvent, nullptr);
    EXPECT_EQ(deskEvent->body, L"<sc/>");
    // The body is delivered under shared control as well, but application/frolt+xml is expected
    // with content type 0, where media_control+xml above gave 2.
    EXPECT_EQ(deskEvent->contentType, 0);

    Reset();
    // The first body is five bytes long, which is the length in the payload, but four characters
    // once decoded, as the bytes C3 A9 form a single letter in UTF-8.
    lineManager.attachments = {{"b1", "caf\xC3\xA9"}, {"b2", "x"}};
    ASSERT_EQ(
        Handle("INFO_RESPONSE", LinePayload({"responseCode=200", "contentType=application/ccmp+xml",
                                             Counted("attachments", "application/ccmp+xml:b1:5,"
                                                                    "application/ccmp+xml;charset=latin1:b2:1")})),
        1);
    const auto* response = observer.Single<Msg::CSignalCCMPResponseEvent>();
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->typeId, 914);
    EXPECT_EQ(response->responseCode, 200);
    // A body that isn't decoded keeps its place as an empty entry, so the count and order still
    // match the attachment list.
    ASSERT_EQ(response->bodies.GetCount(), 2u);
    EXPECT_EQ(*response->bodies.GetAt(0), L"caf\u00E9");
    EXPECT_TRUE(response->bodies.GetAt(1)->IsEmpty()); // a charset other than UTF-8
}

// The incoming call's decisions, one payload per row.
TEST_F(UAEventCallsTest, IncomingCallMatrix)
{
    // The marker for a focus is in the header parameters here, not among the contact's own
    // parameters. The qz-ouri value is percent-encoded, %3A for the colon and %40 for the at sign,
    // and comes out as sip:room@h.
    const std::string focus = OneContact("url=sip:conf@h.example&parameters=qz-ouri=sip%3Aroom%40h;x=1&" +
                                         Counted("headerParams", "isfocus=1"));
    // The conference id and media are looked up among the referrer's parameters by name; the
    // leading a=1 shows that they needn't come first.
    const std::string referredBy =
        Counted("referredby", "url=sip:r@h&parameters=a=1;qz-conference-id=c7;qz-conference-media=video");
    struct SInviteCase {
        const char* what;
        std::vector<std::string> pairs;
        int typeId;
        std::function<void(const Msg::CSignalIncomingCallEvent&)> check;
    };
    using Conference = Msg::CSignalIncomingConferenceEvent;
    // Expected types are 840 for an ordinary call, 921 for a conference and 905 under shared
    // control. The zq line id is taken only from a positive number behind the prefix at the very
    // start of the value: 17 gives 17, while 0, -4, a missing number or a prefix further in give
    // -1. In the history row "~a~b%3Dc" becomes "~a&b=c": the first tilde stays, the next one
    // turns into an ampersand, and %3D is decoded.
    const std::vector<SInviteCase> cases = {
        {"plain call",
         {Counted("from", "url=sip:ann@h.example:5060&displayText=Ann"), "to=sip:me@h.example:5070",
          "collectedDigits=55", "replacesLineID=3", "reasonText=why", "alertInfoParams=a,b",
          Counted("qeltoTramelFeatures", Braced({"f1", "f2"})), "usertouser="},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) {
             EXPECT_EQ(event.from, L"ann@h.example");
             EXPECT_EQ(event.fromDisplayText, L"Ann");
             EXPECT_EQ(event.to, L"me@h.example");
             EXPECT_EQ(event.collectedDigits, L"55");
             EXPECT_EQ(event.replacesLineID, 3);
             EXPECT_EQ(event.reasonText, L"why");
             EXPECT_EQ(event.alertInfoParams.GetCount(), 2u);
             ASSERT_EQ(event.qeltoTramelFeatures.GetCount(), 2u);
             EXPECT_EQ(*event.qeltoTramelFeatures.GetAt(1), L"f2");
             EXPECT_EQ(event.zqLineID, -1);
             EXPECT_TRUE(event.contacts.GetCount() == 0);
         }},
        {"empty contacts",
         {"contacts="},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.contacts.GetCount(), 0u); }},
        {"focus contact",
         {focus, referredBy},
         921,
         [](const Msg::CSignalIncomingCallEvent& event) {
             const auto& conference = dynamic_cast<const Conference&>(event);
             EXPECT_EQ(conference.conferenceId, L"c7");
             // The media word is compared exactly: "video" gives 6, "Video" in the next row gives
             // 0, and without a referrer the value is -1.
             EXPECT_EQ(conference.conferenceMedia, 6);
             EXPECT_FALSE(conference.conferenceAllowed);
             EXPECT_EQ(conference.conferenceUri, L"sip:room@h"); // from qz-ouri, decoded
             ASSERT_EQ(conference.contacts.GetCount(), 1u);
             EXPECT_TRUE(conference.contacts.GetAt(0)->isfocus);
         }},
        {"focus contact, media Video",
         {focus, Counted("referredby", "url=sip:r@h&parameters=qz-conference-id=c8;qz-conference-media=Video")},
         921,
         [](const Msg::CSignalIncomingCallEvent& event) {
             const auto& conference = dynamic_cast<const Conference&>(event);
             EXPECT_EQ(conference.conferenceId, L"c8");
             EXPECT_EQ(conference.conferenceMedia, 0);
         }},
        {"focus contact, no referrer",
         {focus},
         921,
         [](const Msg::CSignalIncomingCallEvent& event) {
             const auto& conference = dynamic_cast<const Conference&>(event);
             EXPECT_TRUE(conference.conferenceId.IsEmpty());
             EXPECT_EQ(conference.conferenceMedia, -1);
         }},
        {"focus contact, token and allow",
         {focus, referredBy, Counted("conferenceUri", "sip:c@h;token=5"), "allow=INVITE,conference"},
         921,
         [](const Msg::CSignalIncomingCallEvent& event) {
             const auto& conference = dynamic_cast<const Conference&>(event);
             // The URI with a token wins over the qz-ouri address of the focus contact, which is
             // present in this row too.
             EXPECT_EQ(conference.conferenceUri, L"sip:c@h;token=5");
             EXPECT_TRUE(conference.conferenceAllowed);
             EXPECT_EQ(conference.conferenceMedia, 0);
         }},
        {"focus contact under shared control",
         {focus, referredBy, "to=sip:desk@h;qelto-shared-control", "acceptContactExtendedParameter=+qelto-zq-line=17"},
         905,
         [](const Msg::CSignalIncomingCallEvent& event) {
             EXPECT_EQ(dynamic_cast<const Conference*>(&event), nullptr);
             EXPECT_EQ(event.category, 26);
             EXPECT_EQ(event.zqLineID, -1);
             EXPECT_EQ(event.contacts.GetCount(), 1u);
         }},
        {"allow without a focus",
         {"allow=conference"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_FALSE(event.conferenceAllowed); }},
        {"auto-so answer",
         {"autoAnswer=auto-so;x", "keepMpro=NO"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) {
             // The value starts with auto-so, which sets both flags. "NO" isn't the exact "no", so
             // inviteKeepMpro stays true.
             EXPECT_TRUE(event.autoAnswer);
             EXPECT_TRUE(event.autoAnswerSO);
             EXPECT_TRUE(event.inviteKeepMpro);
         }},
        {"auto answer",
         {"autoAnswer=x-auto", "keepMpro=no", "privAutoAnswer=auto-require", "privacy=id"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) {
             // The word auto is found inside "x-auto", so it needn't be at the start, but without
             // auto-so the second flag stays off.
             EXPECT_TRUE(event.autoAnswer);
             EXPECT_FALSE(event.autoAnswerSO);
             EXPECT_FALSE(event.inviteKeepMpro);
             EXPECT_TRUE(event.privAutoAnswer);
             EXPECT_TRUE(event.privacy);
         }},
        {"no auto answer",
         {"autoAnswer=Auto-so", "privAutoAnswer=auto"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) {
             // Case matters: "Auto-so" sets neither flag. A plain "auto" isn't enough for
             // privAutoAnswer either, which the row above switched on with auto-require.
             EXPECT_FALSE(event.autoAnswer);
             EXPECT_FALSE(event.autoAnswerSO);
             EXPECT_FALSE(event.privAutoAnswer);
         }},
        {"no SAVP key",
         {},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) {
             // Both flags are true when their keys are absent, and only an explicit value, such as
             // isSAVPInSDP=0 in the next row, turns them off.
             EXPECT_TRUE(event.isSAVPInSDP);
             EXPECT_TRUE(event.inviteKeepMpro);
             EXPECT_EQ(event.replacesLineID, -1);
         }},
        {"SAVP 0",
         {"isSAVPInSDP=0"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_FALSE(event.isSAVPInSDP); }},
        {"zq line 17",
         {"acceptContactExtendedParameter=+qelto-zq-line=17;q=1"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.zqLineID, 17); }},
        {"zq line 0",
         {"acceptContactExtendedParameter=+qelto-zq-line=0"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.zqLineID, -1); }},
        {"zq line negative",
         {"acceptContactExtendedParameter=+qelto-zq-line=-4"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.zqLineID, -1); }},
        {"zq line prefix alone",
         {"acceptContactExtendedParameter=+qelto-zq-line"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.zqLineID, -1); }},
        {"zq line not at the start",
         {"acceptContactExtendedParameter=x;+qelto-zq-line=5"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.zqLineID, -1); }},
        {"history info",
         {"historyInfo=~a~b%3Dc"},
         840,
         [](const Msg::CSignalIncomingCallEvent& event) { EXPECT_EQ(event.historyInfo, L"~a&b=c"); }},
    };
    for (const SInviteCase& row : cases) {
        SCOPED_TRACE(row.what);
        Reset();
        // Rows hold only their own pairs and the line is put in front here. The row without pairs
        // therefore sends just the line, which shows the defaults.
        std::string payload = "lineSetName=ls1&lineNumber=4";
        for (const std::string& pair : row.pairs)
            payload += "&" + pair;
        ASSERT_EQ(Handle("INCOMING_CALL", payload), 1);
        ASSERT_EQ(observer.events.size(), 1u);
        const auto& event = dynamic_cast<const Msg::CSignalIncomingCallEvent&>(*observer.events.front());
        EXPECT_EQ(event.typeId, row.typeId);
        EXPECT_EQ(event.targetId, kSignalingManagerId);
        EXPECT_EQ(event.lineNumber, 4);
        row.check(event);
    }
}

// A connect that allows conferences names the conference by its token or,
// without one, by the focus contact, and a focus URI without a token as the
// call server's own conference; without "conference" in the allow list
// none is set.
TEST_F(UAEventCallsTest, ConnectNamesTheConferenceOnlyWhenAllowed)
{
    const std::string focus =
        OneContact("url=sip:conf@h.example:5080&parameters=isfocus;x=1&" + Counted("headerParams", "isfocus=1"));
    // The three URI fields are compared in every row, so an empty string is an expectation too:
    // that field must not be filled.
    struct SCase {
        const char* what;
        std::vector<std::string> pairs;
        bool allowed;
        const wchar_t* conferenceUri;
        const wchar_t* focusUri;
        const wchar_t* ztlIIConferenceUri;
    };
    // With a token, only conferenceUri is set and the focus contact is left out even when it is
    // present. Without a token the focus contact is used, and sip:conf-7@h goes into
    // ztlIIConferenceUri instead of conferenceUri. Where "conference" isn't allowed, the same URIs
    // leave all three fields empty.
    const SCase cases[] = {
        {"focus, not allowed", {focus, "allow=INVITE"}, false, L"", L"", L""},
        {"focus, allowed", {focus, "allow=INVITE,conference"}, true, L"", L"conf@h.example;isfocus;x=1", L""},
        {"token, allowed",
         {focus, "allow=conference", Counted("conferenceUri", "sip:c@h;token=1")},
         true,
         L"sip:c@h;token=1",
         L"",
         L""},
        {"token, not allowed", {Counted("conferenceUri", "sip:c@h;token=1")}, false, L"", L"", L""},
        {"focus uri without token, allowed",
         {focus, "allow=conference", Counted("conferenceUri", "sip:conf-7@h")},
         true,
         L"",
         L"conf@h.example;isfocus;x=1",
         L"sip:conf-7@h"},
        {"focus uri without token, not allowed",
         {focus, Counted("conferenceUri", "sip:conf-7@h")},
         false,
         L"",
         L"",
         L""},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        Reset();
        std::string payload = "lineSetName=ls1&lineNumber=4";
        for (const std::string& pair : row.pairs)
            payload += "&" + pair;
        ASSERT_EQ(Handle("REMOTE_CONNECT", payload), 1);
        const auto* event = observer.Single<Msg::CSignalRemoteConnectEvent>();
        // The pointer must be checked before the fields are read; a null here ends the test rather
        // than only this row.
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->conferenceAllowed, row.allowed);
        EXPECT_EQ(event->conferenceUri, row.conferenceUri);
        EXPECT_EQ(event->focusContact, row.focusUri);
        EXPECT_EQ(event->ztlIIConferenceUri, row.ztlIIConferenceUri);
    }
}
