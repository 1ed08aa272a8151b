// NOTIFY requests: the message chosen by event package, who receives it, the
// bodies it carries, the shared-control subscription ids read from them,
// and the release of the line of a NOTIFY outside any subscription.
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"

#include "adaptor/signal/zhsip/SharedControlSubIdTable.h"
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "testing/LogCapture.h"
#include "testing/TestText.h"
#include "message/SignalNotificationEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UAEventNotification = UAEventHandlerFixture;

// Ends without "&" because the rows append pairs that begin with one; two "&" in a row would make
// the parser refuse the whole payload.
constexpr char kNotifyLine[] = "lineSetName=ls1&lineNumber=3";

// Copies the bodies out in list order, so one vector comparison checks their number, order and
// text together. A body that was refused for its charset must still show up here as an empty
// string rather than be missing.
std::vector<std::wstring> NotificationBodies(const Msg::CSignalRemoteNotificationEvent& event)
{
    std::vector<std::wstring> bodies;
    for (unsigned i = 0; i < event.bodies.GetSize(); ++i)
        bodies.push_back(TestText::Str(*event.bodies.GetAt(static_cast<int>(i))));
    return bodies;
}

// "type:id:length" of one attachment the line manager holds.
std::string NotificationTuple(const std::string& type, const std::string& id, const std::string& body)
{
    // The length is the number of bytes, not of characters, and the line manager fails a fetch
    // whose body is longer than the size it is given. The body "plain" under id b3 becomes
    // "text/plain:b3:5"; a charset stays part of the type, before the first colon.
    return type + ":" + id + ":" + std::to_string(body.size());
}

} // namespace

TEST_F(UAEventNotification, PackageChoosesTheMessageAndItsReceivers)
{
    // Expected target id of the messages of the plain "presence" package. The other packages
    // address the handler's own signaling manager, 7, even where they share a message type:
    // "presence.list" gives 865 like a buddy list does, but for manager 7.
    constexpr int kAll = -2;
    struct SRow {
        const char* keys; // package, parties and list
        int typeId;       // 0: nothing posted, result 0
        int target;
    };
    // Within "presence" the parties decide. A sender equal to the receiver, compared without the
    // ";tag=9", is the user's own presence (867), and another sender gives 864. A sender starting
    // with "list-" gives 865 as "list-buddies" or with the list "my-default", and 866 with the
    // list "friends". Package names are matched whole and with their case, so "Presence" and
    // "presence-list" post nothing.
    const SRow rows[] = {
        {"&package=presence&from=sip:list-buddies@pbx.test&to=sip:alice@pbx.test", 865, kAll},
        {"&package=presence&from=sip:alice@pbx.test;tag=9&to=sip:alice@pbx.test", 867, kAll},
        {"&package=presence&from=sip:bob@pbx.test", 867, kAll}, // no To: always the user's own
        {"&package=presence&from=sip:bob@pbx.test&to=sip:alice@pbx.test", 864, kAll},
        {"&package=presence&from=sip:list-x@pbx.test&to=sip:alice@pbx.test&list=my-default", 865, kAll},
        {"&package=presence&from=sip:list-x@pbx.test&to=sip:alice@pbx.test&list=friends", 866, kAll},
        {"&package=presence.list&from=sip:bob@pbx.test", 865, kSignalingManagerId},
        {"&package=presence.winfo", 868, kSignalingManagerId},
        {"&package=message-summary", 869, kSignalingManagerId},
        {"&package=qelto-kfw-profile", 876, kSignalingManagerId},
        {"&package=refer", 870, kSignalingManagerId},
        {"&package=qelto-zq-feature-status", 872, kSignalingManagerId},
        {"&package=qelto-zq-cc-info", 873, kSignalingManagerId},
        {"&package=conference", 877, kSignalingManagerId},
        {"&package=dialog", 878, kSignalingManagerId},
        {"&package=reg", 879, kSignalingManagerId},
        {"&package=Presence", 0, 0},
        {"&package=presence-list", 0, 0},
        {"&from=sip:bob@pbx.test", 0, 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.keys);
        // The observer lives as long as the test, and Single() fails unless it holds exactly one
        // event, so each row has to start with an empty list.
        observer.events.clear();
        EXPECT_EQ(Handle("REMOTE_NOTIFICATION", std::string(kNotifyLine) + row.keys), row.typeId != 0 ? 1 : 0);
        if (row.typeId == 0) {
            EXPECT_TRUE(observer.events.empty());
            continue;
        }
        // The cast to the common notification class also succeeds for classes derived from it,
        // such as the refer one, so a single loop serves every package; the typeId check below
        // tells the messages apart.
        auto* event = observer.Single<Msg::CSignalRemoteNotificationEvent>();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->typeId, row.typeId);
        EXPECT_EQ(event->category, 6);
        EXPECT_EQ(event->targetId, row.target);
        EXPECT_EQ(event->lineNumber, 3);
        EXPECT_EQ(TestText::Str(event->lineSetName), L"ls1");
    }
    // No row names an attachment, so nothing had to be fetched. It also shows that a NOTIFY inside
    // a subscription doesn't hang up its line, unlike the unsolicited one further down.
    EXPECT_TRUE(lineManager.calls.empty());
}

TEST_F(UAEventNotification, FieldsAndDecodedBodies)
{
    // Has to exist before the event is handled, since the two log lines checked below are written
    // during that call.
    LogCapture log;
    const std::string dialog = "<dialog-info><uri>sip:sc-n1@pbx.test:5060;subid_ipcs=41</uri>"
                               "<note>\xc3\xa9t\xc3\xa9</note></dialog-info>";
    // A lone 0xe9 is "é" in ISO-8859-1 but an incomplete sequence in UTF-8.
    const std::string latin = "caf\xe9";
    lineManager.attachments = {{"b1", dialog}, {"b2", latin}, {"b3", "plain"}};
    const std::string payload = std::string(kNotifyLine) +
                                "&package=refer&from=sip:bob@pbx.test:5062&to=sip:alice@pbx.test:5060&state=active"
                                "&responseCode=180&retry-after=15&attachments=" +
                                NotificationTuple("application/dialog-info+xml;charset=UTF-8", "b1", dialog) + "," +
                                NotificationTuple("text/plain;charset=iso-8859-1", "b2", latin) + "," +
                                NotificationTuple("text/plain", "b3", "plain");
    EXPECT_EQ(Handle("REMOTE_NOTIFICATION", payload), 1);

    // The refer package has a message class of its own, and the response code is read through it;
    // the cast fails if the handler posts just the common class.
    auto* event = observer.Single<Msg::CSignalReferNotificationEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->responseCode, 180);
    EXPECT_EQ(event->retryAfter, 15);
    EXPECT_EQ(TestText::Str(event->from), L"bob@pbx.test");
    EXPECT_EQ(TestText::Str(event->to), L"alice@pbx.test");
    EXPECT_EQ(TestText::Str(event->state), L"active");
    EXPECT_EQ(TestText::Str(event->package), L"refer");
    // UTF-8 bodies are decoded; a body of any other charset is added empty.
    EXPECT_EQ(NotificationBodies(*event),
              (std::vector<std::wstring>{TestText::Str(TestText::Wide(dialog)), L"", L"plain"}));
    EXPECT_TRUE(log.Contains("OnRemoteNotification: Number of attachments: 3."));
    // The far end named in this log line is the To address of the NOTIFY, not the sender.
    EXPECT_TRUE(log.Contains("Remote notification event received. Line number= 3. Far-end= alice@pbx.test."));

    Utils::CStringW id;
    // The key keeps the scheme and port that the event's addresses lose, and ends before
    // ";subid_ipcs=". The fixture doesn't empty this shared table, so each test uses an address of
    // its own (sc-n1, sc-n2, sc-n3); a repeated one could be answered by another test's entry.
    ASSERT_TRUE(CSharedControlSubIdTable::GetInstance().Find(L"sip:sc-n1@pbx.test:5060", id));
    EXPECT_EQ(TestText::Str(id), L"41");
}

// Two packages that have nothing to do with dialogs report the same address with the ids 1 and
// then 2. Finding 2 at the end proves that the second body was read and that a later id replaces
// an earlier one, so the order of the two calls matters.
TEST_F(UAEventNotification, EveryPackageFeedsTheSubscriptionIds)
{
    const std::string first = "<uri>sip:sc-n2@pbx.test:5060;subid_ipcs=1</uri>";
    const std::string second = "<uri>sip:sc-n2@pbx.test:5060;subid_ipcs=2</uri>";
    lineManager.attachments = {{"p1", first}, {"p2", second}};
    EXPECT_EQ(Handle("REMOTE_NOTIFICATION", std::string(kNotifyLine) + "&package=presence&attachments=" +
                                                NotificationTuple("application/pidf+xml", "p1", first)),
              1);
    EXPECT_EQ(Handle("REMOTE_NOTIFICATION", std::string(kNotifyLine) + "&package=qelto-zq-cc-info&attachments=" +
                                                NotificationTuple("application/xml", "p2", second)),
              1);
    Utils::CStringW id;
    ASSERT_TRUE(CSharedControlSubIdTable::GetInstance().Find(L"sip:sc-n2@pbx.test:5060", id));
    EXPECT_EQ(TestText::Str(id), L"2");
}

TEST_F(UAEventNotification, UnsolicitedNotifyIsReportedThenItsLineReleased)
{
    // Carries a subscription id that must not reach the table, and a two-byte UTF-8 character that
    // must not be decoded although the attachment declares utf-8.
    const std::string body = "<uri>sip:sc-n3@pbx.test:5060;subid_ipcs=5</uri> Messages-Waiting: yes \xc3\xa9";
    lineManager.attachments = {{"u1", body}};
    struct SRow {
        const char* package;
        int typeId; // 0: nothing posted, result 0, line kept
    };
    // Fewer packages are accepted here than inside a subscription: "dialog" gives message 878
    // there but nothing here.
    const SRow rows[] = {
        {"&package=message-summary", 869},
        {"&package=reg", 879},
        {"&package=dialog", 0},
        {"", 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.package);
        observer.events.clear();
        // The recorded calls are compared as a complete list below, so those of the row before
        // must be gone.
        lineManager.calls.clear();
        const std::string payload = std::string(kNotifyLine) + row.package +
                                    "&from=sip:vm@pbx.test:5060&to=sip:alice@pbx.test&state=terminated"
                                    "&responseCode=200&retry-after=7&attachments=" +
                                    NotificationTuple("text/plain;charset=utf-8", "u1", body);
        EXPECT_EQ(Handle("REMOTE_UNSOLICITED_NOTIFY", payload), row.typeId != 0 ? 1 : 0);
        if (row.typeId == 0) {
            EXPECT_TRUE(observer.events.empty());
            // For a package that isn't accepted the handler stops before touching the line: the
            // attachment isn't fetched and there is no hangup.
            EXPECT_TRUE(lineManager.calls.empty());
            continue;
        }
        auto* event = observer.Single<Msg::CSignalRemoteNotificationEvent>();
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->typeId, row.typeId);
        EXPECT_EQ(event->targetId, kSignalingManagerId);
        EXPECT_EQ(TestText::Str(event->from), L"vm@pbx.test");
        EXPECT_EQ(TestText::Str(event->to), L"alice@pbx.test");
        EXPECT_EQ(TestText::Str(event->state), L"terminated");
        EXPECT_EQ(event->retryAfter, 7);
        // The body is taken byte for byte, whatever its charset.
        EXPECT_EQ(NotificationBodies(*event), (std::vector<std::wstring>{TestText::Str(CStrToWide(body.c_str()))}));
        // The attachment is read through the line, so the fetch has to come before the hangup that
        // releases it. Comparing the whole list also rules out a second hangup.
        ASSERT_EQ(lineManager.CallNames(), (std::vector<std::string>{"LineGetAttachment", "LineHangup"}));
        const CRecordingLineManager::SCall& hangup = lineManager.calls.back();
        EXPECT_EQ(hangup.lineSetName, "ls1");
        EXPECT_EQ(hangup.lineNumber, 3);
        EXPECT_EQ(hangup.value, 0);
        // The user agent instance passed to the hangup is the id of the signaling manager that
        // owns the handler.
        EXPECT_EQ(hangup.index, kSignalingManagerId);
    }
    Utils::CStringW id;
    // The same kind of body feeds the table in a REMOTE_NOTIFICATION; an unsolicited NOTIFY leaves
    // it alone.
    EXPECT_FALSE(CSharedControlSubIdTable::GetInstance().Find(L"sip:sc-n3@pbx.test:5060", id));
}
