// The session manager's CCMP adaptor: the answers to its own INFOs reach
// the conference, other INFO answers of a call (DTMF, say) and their
// renumbering pass it by without an error in the log.
#include "manager/conference/SessionCCMPAdaptor.h"
#include "manager/signal/tests/FakeSignalInterface.h"

#include "message/SignalRequestEvents.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The line number of the events and the conference's dialog identifier have to agree, so both are
// taken from this constant.
constexpr int32_t kSessCcmpDialog = 4;
constexpr int32_t kSessCcmpRequestId = 77;

// Numbers each INFO it sends with the same request id.
class CSessCcmpSignal : public CFakeSignalInterface {
public:
    int sent = 0;
    int32_t SendData(int32_t line, const CStringW& body, int32_t contentKind, int32_t& requestId) override
    {
        ++sent;
        // A fixed id lets the test build the matching answer without asking the adaptor which
        // number it was given.
        requestId = kSessCcmpRequestId;
        return CFakeSignalInterface::SendData(line, body, contentKind, requestId);
    }
};

class CSessCcmpObserver : public CCMP::ICCMPAdaptorObserver {
public:
    std::vector<int32_t> muteResults;
    void OnCCMPParticipantMuteResponse(const Utils::CArray<Utils::CStringW>&, int32_t result) override
    {
        muteResults.push_back(result);
    }
};

// An answer with status 200 and no body set. The line and the sequence number tie it to a sent
// INFO.
Msg::CSignalCCMPResponseEvent SessCcmpAnswer(int32_t requestId)
{
    Msg::CSignalCCMPResponseEvent answer;
    answer.lineNumber = kSessCcmpDialog;
    answer.CSeqNum = requestId;
    answer.responseCode = 200;
    return answer;
}

TEST(SessionCCMPAdaptorTest, OnlyTheAnswersToItsOwnInfosReachTheAdaptor)
{
    CSessCcmpSignal signal;
    Control::CSessionCCMPAdaptor adaptor(&signal);
    // Empty names are refused, and the refusal does not stop a later call with real ones from
    // succeeding on the same adaptor.
    EXPECT_FALSE(adaptor.Initialize(L"", L""));
    ASSERT_TRUE(adaptor.Initialize(L"sip:1000@corp.test", L"secret"));
    LogCapture log;

    // Sequence number 12 differs from the id the fake hands out, 77, so this answer cannot belong
    // to a CCMP request.
    Msg::CSignalInfoResponseEvent dtmf;
    dtmf.lineNumber = kSessCcmpDialog;
    dtmf.CSeqNum = 12;
    dtmf.responseCode = 200;
    adaptor.OnSignalEvent(dtmf);
    Msg::CSignalInfoSeqNumberChangeEvent renumbered;
    renumbered.lineNumber = kSessCcmpDialog;
    renumbered.oldCSeqNum = 12;
    adaptor.OnSignalEvent(renumbered);
    // Carries the right id, but nothing has been sent yet. An answer with no request waiting has
    // to be passed over without the error line too.
    adaptor.OnSignalEvent(SessCcmpAnswer(kSessCcmpRequestId));
    EXPECT_FALSE(log.Contains("Can not find the pending request")) << log.Text();

    CConferenceResource conference;
    conference.resourceID = L"xcon:c1@conf.test";
    conference.dialogIdentifier = kSessCcmpDialog;
    Utils::CArray<Utils::CStringW> ids;
    ids.Add(Utils::CStringW(L"2001"));
    CSessCcmpObserver observer;
    ASSERT_NE(nullptr, adaptor.GetConferenceControl());
    // 2 stands for a request that was sent and is still waiting; the outcome comes later through
    // the observer, which must therefore outlive the answer.
    EXPECT_EQ(2, adaptor.GetConferenceControl()->MuteParticipants(ids, conference, &observer));
    EXPECT_EQ(1, signal.sent);
    // The same answer that was passed over above now finds the INFO sent by the mute, and its
    // status 200 reaches the observer as result 0.
    adaptor.OnSignalEvent(SessCcmpAnswer(kSessCcmpRequestId));
    EXPECT_EQ(std::vector<int32_t>{0}, observer.muteResults);
    EXPECT_FALSE(log.Contains("Can not find the pending request")) << log.Text();
}

} // namespace
