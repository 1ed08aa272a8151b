// PIDF against real peers: kamailio's presence server stores a document
// this client wrote and serves it back to a watcher (sipp) unchanged in
// meaning; the documents baresip's presence module publishes are read into
// the records the presence subscribers post.
#include "manager/presence/PresenceSubscriber.h"
#include "manager/presence/events/RichPresenceEvent.h"

#include "core/base/TextConversion.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/TestText.h"
#include "testing/WaitUntil.h"
#include "manager/presence/tests/PresenceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SipEvents::CPresenceTuple;
using SipEvents::CRichPresenceEvent;
using TestText::Str;
using Utils::CStringW;

constexpr int kInteropSippLimitMs = 30000;
constexpr std::chrono::seconds kInteropLimit = 20s;

// What a presence subscriber makes of a document.
CPresenceData Record(const CStringW& document)
{
    Control::CPresenceSubscriber reader(0, nullptr);
    CPresenceData data;
    EXPECT_TRUE(reader.ParseNotificationAttachment(document, data)) << TestText::Utf8(document);
    return data;
}

class PidfInterop : public ::testing::Test {
protected:
    // The NOTIFY body a sipp watcher of the user got from the server, or
    // empty with the reason in `error`.
    std::string Watch(const std::string& user, const std::string& publishBody, std::string& error)
    {
        TestPeers::CSippPeer sipp;
        if (!sipp.StartScenario(WatcherScenario(user, publishBody), "127.0.0.1:" + std::to_string(kamailio.Port()),
                                error, sipp.MessageTraceOptions()))
            return std::string();
        if (sipp.Wait(kInteropSippLimitMs) != 0) {
            error = "the watcher failed: " + sipp.Log() + "\n" + sipp.Messages() + "\n" + kamailio.Log();
            return std::string();
        }
        const std::string body = NotifyBody(sipp.Messages());
        if (body.empty())
            error = "the NOTIFY carried no body: " + sipp.Messages();
        return body;
    }
    bool StartServer(std::string& error)
    {
        kamailio.ServePresence();
        return kamailio.Start(error);
    }

    TestPeers::CKamailioPeer kamailio;
};

TEST_F(PidfInterop, TheServerServesOurDocumentBackUnchangedInMeaning)
{
    std::string error;
    if (!StartServer(error))
        QELTO_PEER_MISSING() << error;
    const CStringW published = OwnPresenceDocument(L"sip:2001@127.0.0.1", L"sip:2001@127.0.0.1", L"back at 3");
    const std::string served = Watch("2001", TestText::Utf8(published), error);
    ASSERT_FALSE(served.empty()) << error;
    EXPECT_EQ(1u, kamailio.PublishCount());

    // Every tuple with its status, activities, note, class, contact and
    // the availability attributes, in order.
    CRichPresenceEvent mine;
    CRichPresenceEvent theirs;
    ASSERT_TRUE(mine.parseXML(published));
    ASSERT_TRUE(theirs.parseXML(TestText::Wide(served))) << served;
    EXPECT_EQ(Str(mine.GetEntity()), Str(theirs.GetEntity()));
    ASSERT_EQ(3, theirs.GetTupleCount()) << served;
    for (int i = 0; i < 3; ++i) {
        const CPresenceTuple a = mine.GetTuple(i);
        const CPresenceTuple b = theirs.GetTuple(i);
        EXPECT_EQ(Str(a.id), Str(b.id));
        EXPECT_EQ(a.basicStatus, b.basicStatus) << Str(a.id);
        ASSERT_EQ(a.activities.GetCount(), b.activities.GetCount()) << Str(a.id);
        EXPECT_EQ(*a.activities.GetAt(0), *b.activities.GetAt(0)) << Str(a.id);
        EXPECT_EQ(a.disposition, b.disposition) << Str(a.id);
        EXPECT_EQ(a.retention, b.retention) << Str(a.id);
        EXPECT_EQ(Str(a.classText), Str(b.classText));
        EXPECT_EQ(Str(a.note), Str(b.note));
        EXPECT_EQ(Str(a.contact), Str(b.contact));
        EXPECT_EQ(Str(a.deviceClass), Str(b.deviceClass));
    }
    // The records a watcher's subscriber posts are the same.
    const CPresenceData before = Record(published);
    const CPresenceData after = Record(TestText::Wide(served));
    EXPECT_TRUE(before.IsEqual(after)) << served;
    ASSERT_EQ(3u, after.channelData.GetCount());
    EXPECT_EQ(4, after.channelData.GetAt(0)->state); // on the phone
    EXPECT_EQ(2, after.channelData.GetAt(1)->state); // away, by hand
    EXPECT_EQ(std::wstring(L"back at 3"), Str(after.channelData.GetAt(2)->message.Get()));
}

TEST_F(PidfInterop, BaresipsPublishedDocumentsReadIntoRecords)
{
    std::string error;
    if (!StartServer(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CBaresipPeer baresip;
    baresip.RegisterWith(kamailio.Port(), "carol-pw");
    baresip.PublishPresence(600);
    if (!baresip.Start(error, "carol"))
        QELTO_PEER_MISSING() << error;
    // The wait is for an open document: on a slow machine baresip's first
    // answer may come late and its first publication be followed by others.
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            const std::vector<std::string> bodies = kamailio.PublishedBodies();
            return !bodies.empty() && bodies.back().find("open") != std::string::npos;
        },
        kInteropLimit))
        << baresip.Log() << kamailio.Log();

    // Online: baresip's tuple is open; it names no class, so no channel
    // comes of it, and its person, without an activity, reads as Unknown.
    std::string served = Watch("carol", std::string(), error);
    ASSERT_FALSE(served.empty()) << error;
    CRichPresenceEvent body;
    ASSERT_TRUE(body.parseXML(TestText::Wide(served))) << served;
    ASSERT_EQ(1u, body.GetAllTuples().GetCount()) << served;
    // A slow machine's baresip may start a second publication, of which
    // the server serves the older one (as in the loopback test).
    if (body.GetAllTuples().GetAt(0)->basicStatus != 1 && kamailio.NewPublications("carol@") > 1)
        GTEST_SKIP() << "baresip started two publications; the server serves the older one";
    EXPECT_EQ(1, body.GetAllTuples().GetAt(0)->basicStatus);
    CPresenceData data = Record(TestText::Wide(served));
    EXPECT_EQ(baresip.Aor(), TestText::Utf8(data.presentity));
    EXPECT_EQ(0u, data.channelData.GetCount());
    ASSERT_TRUE(data.personData.IsSet()) << served;
    EXPECT_EQ(15, data.personData.Get().state);

    // Offline: the next publication closes the tuple. Its document is
    // read as kamailio received it: baresip may have published its open
    // state twice (two initial PUBLISHes when the first answer is slow),
    // and the server's merge of the two is no longer baresip's document.
    // The second of those may come late, so the wait is for a closed one.
    ASSERT_TRUE(baresip.SetPresence(false));
    std::string closed;
    ASSERT_TRUE(TestThreads::WaitUntil(
        [&] {
            const std::vector<std::string> bodies = kamailio.PublishedBodies();
            closed = bodies.empty() ? std::string() : bodies.back();
            return closed.find("closed") != std::string::npos;
        },
        kInteropLimit))
        << baresip.Log() << kamailio.Log();
    ASSERT_TRUE(body.parseXML(TestText::Wide(closed))) << closed;
    ASSERT_EQ(1u, body.GetAllTuples().GetCount()) << closed;
    EXPECT_EQ(0, body.GetAllTuples().GetAt(0)->basicStatus);
    data = Record(TestText::Wide(closed));
    EXPECT_EQ(baresip.Aor(), TestText::Utf8(data.presentity));
    EXPECT_EQ(0u, data.channelData.GetCount());
    EXPECT_TRUE(baresip.Quit());
}

} // namespace
