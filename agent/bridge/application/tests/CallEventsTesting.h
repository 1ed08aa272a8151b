#pragma once
// The program's own control layer, controllers and bridge on a core of the
// test's own, fed the core's call and conference events: each Deliver
// returns once the listener thread has handled what it posted.
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/tests/AdaptorTesting.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"
#include "testing/WaitUntil.h"

#include <atomic>
#include <initializer_list>
#include <memory>

namespace AdaptorTesting {

// Counts the custom events it is given: registered after the controllers,
// it shows when they have handled what was posted before.
class CallEventsFence : public CClientPlatformObserverAdaptor {
public:
    void OnCustomEvent(Msg::CCustomEvent* /*message*/) override { ++seen; }
    std::atomic<int> seen{0};
};

inline CLineAppearance CallEventsLine(int id, int state)
{
    CLineAppearance line;
    line.id = id;
    line.state = state;
    line.label.Set(Utils::CStringW(id));
    return line;
}

// A party of a server conference's roster, by its number.
inline CConferenceParticipant RosterEntry(const wchar_t* id, const wchar_t* name, bool muted, bool local = false)
{
    CConferenceParticipant party;
    party.participantId.Set(id);
    party.participantName.Set(name);
    party.participantMuted.Set(muted);
    party.localUser = local;
    return party;
}

class CallEventsTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        app = std::make_unique<ApplicationComponents>(hub, CWEQAdaptor::Instance());
        WEQAControlLayer::SetComponents(app.get());
        MakeCore(true);
        control = std::make_unique<WEQAControlLayer>();
        ASSERT_EQ(control->init(hub), 0);
        BeforeBridge();
        ASSERT_TRUE(CWEQAdaptor::Instance()->Initialize(control.get(), hub));
        layer = control.release();
    }
    void TearDown() override
    {
        if (fenced)
            CClientPlatformAdaptor::GetInstance()->RemoveObserver(&fence);
        AdaptorTest::TearDown();
        app.reset();
    }
    // What the test gives the initialised control layer before the bridge
    // takes it over.
    virtual void BeforeBridge() {}

    void Deliver(std::initializer_list<const Msg::CBaseMessage*> messages)
    {
        if (!fenced) {
            CClientPlatformAdaptor::GetInstance()->AddObserver(&fence);
            fenced = true;
        }
        for (const Msg::CBaseMessage* message : messages)
            CoreDouble::Post(*message);
        const int seen = fence.seen;
        Msg::CCustomEvent event;
        event.eventName = L"fence";
        CoreDouble::Post(event);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return fence.seen > seen; }));
    }
    // The station's call appearances 1 to 4.
    void Lines()
    {
        Msg::CCapabilitiesUpdatedEvent lines;
        for (int id : {1, 2, 3, 4})
            lines.lineAppearance.Add(CallEventsLine(id, 0));
        Deliver({&lines});
    }
    // An outgoing call on the line, connected.
    void Connect(int connectionId, int line, const wchar_t* address, const wchar_t* name)
    {
        Msg::CSessionCreatedEvent created;
        created.connectionId = connectionId;
        created.lineAppearance.Set(CallEventsLine(line, 6));
        created.remoteAddress = address;
        created.remoteUserName = name;
        created.outgoing = true;
        Msg::CEstablishedEvent established;
        established.connectionId = connectionId;
        Deliver({&created, &established});
    }
    // The conference created and the calls moved into it.
    void Conference(int conferenceId, std::initializer_list<int> calls)
    {
        Msg::CConferenceCreatedEvent created;
        created.conferenceId = conferenceId;
        Deliver({&created});
        for (int call : calls) {
            Msg::CMoveSessionToConferenceResponse moved;
            moved.conferenceId = conferenceId;
            moved.connectionId = call;
            Deliver({&moved});
        }
    }
    // Three connected calls in conference 30: Carol (3001), Dave (3002),
    // Erin (3003).
    void ThreeInConference()
    {
        Lines();
        Connect(21, 1, L"3001@127.0.0.2", L"Carol");
        Connect(22, 2, L"3002@127.0.0.2", L"Dave");
        Connect(23, 3, L"3003@127.0.0.2", L"Erin");
        Conference(30, {21, 22, 23});
    }

    // The conference's roster reports the parties entered.
    void EnterRoster(int conferenceId, std::initializer_list<CConferenceParticipant> parties)
    {
        Msg::CConferenceParticipantEnteredEvent entered;
        entered.conferenceId = conferenceId;
        for (const CConferenceParticipant& party : parties)
            entered.participants.Add(party);
        Deliver({&entered});
    }

    CallEventsFence fence;
    bool fenced = false;
    std::unique_ptr<ApplicationComponents> app;
};

} // namespace AdaptorTesting
