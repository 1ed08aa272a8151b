// The participant managers through the real core on loopback (see
// manager/session/tests/SessionLoopbackFixture.h): alice registered with
// kamailio, a server conference of the test's in her session list holding
// a participant manager, and sipp behind kamailio as the conference focus
// taking the dial-out and drop REFERs (the kit's sipp_conference_dialout,
// _drop and _drop_refused scenarios) or as a participant told of its new
// conference (sipp_conference_move_message). The REFERs, their answers and
// NOTIFYs and the MESSAGE cross the user agent, the SIP adaptor and the session
// manager, which hands the conference its lines' events.
#include "manager/conference/ConferenceParticipantManager.h"
#include "manager/conference/KindParticipantManagers.h"
#include "manager/conference/tests/ConferenceLoopbackFixture.h"
#include "manager/conference/tests/RecordingParticipantReports.h"

#include "message/SignalBaseEvent.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Control::CConferenceParticipantManager;
using PartLoopReports = std::vector<std::string>;

constexpr int kPartLoopFocusLimitMs = 60000;

// A server conference reduced to its participant manager: the manager's
// lines are the conference's, and their events go to it.
class CParticipantConference : public Control::CConferenceSessionBase {
public:
    using MakeManager = std::function<std::unique_ptr<CConferenceParticipantManager>(ISignalInterface*)>;

    CParticipantConference(Control::ISessionHelper* helper, const MakeManager& make)
        : CConferenceSessionBase(nullptr, nullptr, helper), m_manager(make(GetSignalInterface()))
    {
    }
    bool HasLine(int32_t line) const override { return m_manager->IsParticipantManagerSession(line); }
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override
    {
        if (const auto* lineEvent = dynamic_cast<const Msg::CSignalLineEvent*>(&event))
            m_manager->OnSignalingEvent(*lineEvent);
    }
    CConferenceParticipantManager& Manager() { return *m_manager; }

private:
    std::unique_ptr<CConferenceParticipantManager> m_manager;
};

class ConferenceParticipantLoopback : public ConferenceLoopbackFixture<CParticipantConference> {
protected:
    // sipp running the kit's scenario once, with the keys.
    bool StartFocus(const std::string& scenario, const std::vector<std::string>& keys, std::string& error)
    {
        std::vector<std::string> options = {"-m", "1"};
        for (size_t i = 0; i + 1 < keys.size(); i += 2)
            options.insert(options.end(), {"-key", keys[i], keys[i + 1]});
        return StartServer(scenario, options, error);
    }

    // The conference room-1 at the focus, in alice's session list, its
    // roster 2001; participants' addresses are at the focus's host too.
    template <class Manager>
    void OpenRoom()
    {
        const Utils::CStringW focus = (L"127.0.0.1:" + std::to_wstring(m_sipp.Port())).c_str();
        CConferenceResource resource;
        resource.resourceID = L"room-1";
        resource.participantConferenceURI = L"sip:room-1@" + focus;
        resource.participantPassword = L"4711";
        OpenConference(
            [&] {
                return new CParticipantConference(m_sessionManager, [&](ISignalInterface* signal) {
                    return std::make_unique<Manager>(nullptr, signal, &m_reports);
                });
            },
            [&](CParticipantConference& conference) {
                conference.Manager().SetConferenceInfo(resource, focus, L"sip:", conference.GetConferenceId(), L"alice",
                                                       L"sip:alice@127.0.0.1", 0);
                Utils::CArray<CConferenceParticipant> roster;
                CConferenceParticipant member;
                member.participantId.Set(L"2001");
                member.participantAddress.Set(L"sip:2001@" + focus);
                roster.Add(member);
                conference.Manager().SetParticipantList(roster);
                return 0;
            });
    }
    // Runs the operation on the session manager's thread: its answer.
    int32_t OnManager(const std::function<int32_t(CConferenceParticipantManager&)>& operation)
    {
        return m_master.Run([&](CSignalingManager&) { return operation(m_conference->Manager()); });
    }
    // A dial-out of 3001 (answered 2, in progress), then its one report.
    void DialOut()
    {
        EXPECT_EQ(2, OnManager([](CConferenceParticipantManager& manager) {
                      CConferenceParticipant added;
                      added.participantId.Set(L"3001");
                      return manager.AddParticipant(added);
                  }));
        EXPECT_TRUE(m_reports.log.WaitFor("added", 1, kLoopLimit)) << SessionLogTail();
        EXPECT_EQ(0, m_sipp.Wait(kPartLoopFocusLimitMs)) << "the REFER and three NOTIFYs";
    }
    void Drop()
    {
        EXPECT_EQ(2,
                  OnManager([](CConferenceParticipantManager& manager) { return manager.DropParticipant(L"2001"); }));
        EXPECT_TRUE(m_reports.log.WaitFor("dropped", 1, kLoopLimit)) << SessionLogTail();
        EXPECT_EQ(0, m_sipp.Wait(kPartLoopFocusLimitMs)) << "the REFER";
    }

    CParticipantReports m_reports;
};

// The focus answers 202, then NOTIFYs 100, 180 and the final status: one
// report, of the final status alone.
TEST_F(ConferenceParticipantLoopback, ADialOutThatConnectsReportsOneJoin)
{
    std::string error;
    if (!StartFocus("sipp_conference_dialout.xml", {"final_status", "200", "final_reason", "OK"}, error))
        QELTO_PEER_MISSING() << error;
    OpenRoom<CConferenceParticipantManager>();
    DialOut();
    EXPECT_EQ(PartLoopReports{"added 0 3001"}, m_reports.log.Events());
}

TEST_F(ConferenceParticipantLoopback, ADialOutThatMeetsBusyReportsOneFailure)
{
    std::string error;
    if (!StartFocus("sipp_conference_dialout.xml", {"final_status", "486", "final_reason", "Busy Here"}, error))
        QELTO_PEER_MISSING() << error;
    OpenRoom<CConferenceParticipantManager>();
    DialOut();
    EXPECT_EQ(PartLoopReports{"added 1 3001"}, m_reports.log.Events());
}

// The drop REFER (Refer-To with ";method=BYE") of a ZTL-2 conference: its
// answer decides at once.
TEST_F(ConferenceParticipantLoopback, AnAcceptedDropReportsSuccess)
{
    std::string error;
    if (!StartFocus("sipp_conference_drop.xml", {}, error))
        QELTO_PEER_MISSING() << error;
    OpenRoom<Control::CZTLIIParticipantManager>();
    Drop();
    EXPECT_EQ(PartLoopReports{"dropped 0 2001"}, m_reports.log.Events());
}

TEST_F(ConferenceParticipantLoopback, ARefusedDropReportsFailure)
{
    std::string error;
    if (!StartFocus("sipp_conference_drop_refused.xml", {}, error))
        QELTO_PEER_MISSING() << error;
    OpenRoom<Control::CZTLIIParticipantManager>();
    Drop();
    EXPECT_EQ(PartLoopReports{"dropped 1 2001"}, m_reports.log.Events());
}

// A KW move tells the participant its new conference in a page-mode
// MESSAGE (sipp checks the event and both conferences in the body).
TEST_F(ConferenceParticipantLoopback, AKwMoveSendsTheParticipantItsNewConference)
{
    std::string error;
    if (!StartFocus("sipp_conference_move_message.xml", {}, error))
        QELTO_PEER_MISSING() << error;
    OpenRoom<Control::CKWParticipantManager>();
    CConferenceResource other;
    other.resourceID = L"room-0";
    EXPECT_EQ(0, OnManager([&](CConferenceParticipantManager& manager) {
                  Utils::CArray<Utils::CStringW> ids;
                  ids.Add(L"3001");
                  return manager.MoveParticipants(ids, Utils::CArray<Utils::CStringW>(), other);
              }));
    EXPECT_EQ(0, m_sipp.Wait(kPartLoopFocusLimitMs)) << "the MESSAGE";
}

} // namespace
