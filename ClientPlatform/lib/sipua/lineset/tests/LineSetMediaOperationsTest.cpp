// The media operations of an established call: settling the far end's
// media change, asking for an offer and re-offering, with what each sends,
// the state it leaves and its refusals.
#include "LineSetEventQueue.h"
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "testing/LogCapture.h"
#include "sip/sdp/SdpBody.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace {

using SipMessageTesting::Lines;
using SipMessageTesting::Wire;

constexpr char kMediaLineSetName[] = "sip:agent@example.com";
constexpr char kMediaIdentity[] = "lineSetName=sip:agent@example.com&lineNumber=5";

// Media records as the layer above gives them: one record per entry (type,
// direction), PCMU for audio, one format token for any other type.
class CMediaRecords {
public:
    CMediaRecords(std::initializer_list<std::pair<const char*, int32_t>> entries)
        : m_records(std::make_unique<sLMMediaConnection[]>(entries.size())), m_count(int32_t(entries.size()))
    {
        std::strcpy(m_audio.szPayloadType, "0");
        std::strcpy(m_audio.szEncodingName, "PCMU");
        m_audio.nClockRate = 8000;
        std::strcpy(m_other.szFormat, "t38");
        int32_t i = 0;
        for (const auto& [type, direction] : entries) {
            sLMMediaConnection& record = m_records[i];
            std::strcpy(record.szMediaType, type);
            std::strcpy(record.szConnectionAddress, "203.0.113.9");
            record.nPort = 4000 + 2 * i;
            record.nDirection = direction;
            std::strcpy(record.szTransport, "RTP/AVP");
            record.nFormatCount = 1;
            if (std::strcmp(type, "audio") == 0)
                record.pAudioFormats = &m_audio;
            else
                record.pOtherFormats = &m_other;
            ++i;
        }
    }
    const sLMMediaConnection* Records() const { return m_records.get(); }
    int32_t Count() const { return m_count; }

private:
    sLMAudioFormat m_audio;
    sLMOtherFormat m_other;
    std::unique_ptr<sLMMediaConnection[]> m_records;
    int32_t m_count;
};

// An SDP body with the media lines given as text.
std::string SdpBody(const std::string& mediaLines)
{
    return "v=0\n"
           "o=bob 1 1 IN IP4 198.51.100.7\n"
           "s=-\n"
           "c=IN IP4 198.51.100.7\n"
           "t=0 0\n" +
           mediaLines;
}
constexpr char kAudioPtime80[] = "m=audio 5000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\na=ptime:80\n";
constexpr char kAudioLine[] = "m=audio 5000 RTP/AVP 0\na=rtpmap:0 PCMU/8000\n";
constexpr char kImageLine[] = "m=image 5002 udptl t38\n";

// A request of the far end in the line's dialog, with the body when given.
std::unique_ptr<CSipMessage> FarEndRequest(const char* method, const std::string& body)
{
    std::string text = std::string(method) +
                       " sip:agent@192.0.2.10:5070 SIP/2.0\n"
                       "Via: SIP/2.0/UDP 198.51.100.7:5060;branch=z9hG4bK-far2\n"
                       "From: <sip:bob@example.com>;tag=t1\n"
                       "To: <sip:agent@example.com>;tag=f1\n"
                       "Call-ID: call-1\n"
                       "CSeq: 20 " +
                       method + "\nContact: <sip:bob@198.51.100.7>\n";
    if (!body.empty())
        text += "Content-Type: application/sdp\n";
    text +=
        "Content-Length: " + std::to_string(body.size() + std::count(body.begin(), body.end(), '\n')) + "\n\n" + body;
    return Parsed(text);
}

// Our INVITE of the line's dialog, as the line keeps it: the template of
// its in-dialog requests.
constexpr char kOurInvite[] = "INVITE sip:bob@198.51.100.7 SIP/2.0\n"
                              "Via: SIP/2.0/UDP 192.0.2.10:5070;branch=z9hG4bK-own\n"
                              "From: <sip:agent@example.com>;tag=f1\n"
                              "To: <sip:bob@example.com>;tag=t1\n"
                              "Call-ID: call-1\n"
                              "CSeq: 7 INVITE\n"
                              "Content-Length: 0\n\n";

CSipMessage* Kept(const std::unique_ptr<CSipMessage>& message)
{
    CSipMessage* kept = CSipMessage::NewSipMessage();
    kept->CloneCSipMessage(*message);
    return kept;
}

int32_t StatusCode(CSipMessage& message)
{
    int32_t code = 0;
    message.GetStatusCode(code);
    return code;
}

class LineSetMediaOperationsTest : public ::testing::Test {
protected:
    static constexpr int32_t kIndex = 7;
    static constexpr int32_t kEventType = 3007;
    static constexpr int32_t kLineId = 5;

    // Received SDP bodies are read as session descriptions.
    static void SetUpTestSuite() { com::qelto::sip::RegisterSdpBody(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_events.Open(kIndex, kEventType));
        m_lineSet.Initialize("192.0.2.10", kMediaLineSetName, kTransportUdp, "agent/1.0", kEventType, m_server, 5070, 0,
                             0);
    }
    void TearDown() override
    {
        m_lineSet.Cleanup();
        m_events.Close();
    }

    // A call of ours in the state, whose last answer had the media lines.
    SessionCtxt* AddCall(int32_t state, const std::string& answeredMedia = kAudioLine)
    {
        SessionCtxt* line = AddTestLine(m_lineSet, kLineId, state);
        line->mDialogType = DIALOGTYPE_INVITE_OUTBOUND;
        line->mRemoteHost.Assign("198.51.100.7");
        line->mLocalCSeq = 7;
        line->mSdpVersion = 3;
        line->mLocalUri.Assign("sip:agent@example.com");
        line->SetDialogRequest(Kept(Parsed(kOurInvite)));
        FarEndRequest("INVITE", SdpBody(answeredMedia))->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer);
        return line;
    }
    // The far end's re-INVITE or UPDATE waits on the line.
    void Pending(SessionCtxt& line, const char* method, const std::string& body)
    {
        line.SetPendingRequest(Kept(FarEndRequest(method, body)));
    }
    CSipMessage& Sent(size_t index = 0) { return *m_server->sent.at(index).message; }

    CLineSet m_lineSet{kIndex};
    testing::CLineSetEventQueue m_events;
    std::shared_ptr<testing::CRecordingSipServer> m_server = std::make_shared<testing::CRecordingSipServer>();
    const CMediaRecords m_audio{{"audio", kDirectionSendRecv}};
};

// ---- MediaAccept ----

TEST_F(LineSetMediaOperationsTest, AcceptingAnOfferKeepsItsPacketTimeAndWaitsForTheAck)
{
    SessionCtxt* line = AddCall(LINESTATE_MEDIACHANGE);
    Pending(*line, "INVITE", SdpBody(kAudioPtime80));
    ASSERT_EQ(m_lineSet.MediaAccept(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 0, nullptr, 0), kSuccessCode);

    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(StatusCode(Sent()), 200);
    CSdp answer;
    ASSERT_NE(Sent().ExtractSDP(&answer, kSdpModeAnswer), 0);
    ASSERT_EQ(answer.GetMediaCount("audio"), 1);
    EXPECT_EQ(answer.GetMedia(0)->m_packetTime, 80);
    EXPECT_EQ(answer.m_version, 4);
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
    EXPECT_EQ(line->mOfferFromRemote, 1);
    EXPECT_NE(line->mLastResponse, nullptr);
    EXPECT_NE(line->mTimer, nullptr);
}

TEST_F(LineSetMediaOperationsTest, AcceptingWithLocalMediaAddressWritesTheLocalAddress)
{
    SessionCtxt* line = AddCall(LINESTATE_MEDIACHANGE);
    line->mUseLocalMediaAddress = 1;
    Pending(*line, "INVITE", SdpBody(kAudioLine));
    ASSERT_EQ(m_lineSet.MediaAccept(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 0, nullptr, 0), kSuccessCode);
    EXPECT_NE(Wire(Sent()).find("c=IN IP4 192.0.2.10"), std::string::npos) << Wire(Sent());
    EXPECT_EQ(Wire(Sent()).find("203.0.113.9"), std::string::npos) << Wire(Sent());
}

TEST_F(LineSetMediaOperationsTest, AcceptingAChangeThatRestoresTheStateSendsNoRetransmissions)
{
    SessionCtxt* line = AddCall(LINESTATE_MEDIACHANGE);
    line->mRestoreStatePending = 1;
    line->mSavedState = LINESTATE_CONNECTED;
    Pending(*line, "UPDATE", SdpBody(kAudioLine));
    ASSERT_EQ(m_lineSet.MediaAccept(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 0, nullptr, 0), kSuccessCode);

    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(StatusCode(Sent()), 200);
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mRestoreStatePending, 0);
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(line->mLastResponse, nullptr);
    EXPECT_EQ(line->mTimer, nullptr);
}

TEST_F(LineSetMediaOperationsTest, AcceptingAnOfferFromA2xxAcknowledgesWithTheAnswer)
{
    SessionCtxt* line = AddCall(LINESTATE_MEDIAOFFER);
    // The offer came in the 2xx to our re-INVITE.
    auto reInvite = Parsed(std::string(kOurInvite).replace(std::string(kOurInvite).find("CSeq: 7"), 7, "CSeq: 8"));
    line->SetPendingRequest(Kept(reInvite));
    line->mLocalCSeq = 8;
    FarEndRequest("INVITE", SdpBody(kAudioLine))->ExtractSDP(&line->mOfferSdp, kSdpModeOffer);
    ASSERT_EQ(m_lineSet.MediaAccept(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 0, nullptr, 0), kSuccessCode);

    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& ack = Sent();
    EXPECT_STREQ(ack.GetMethodName(), "ACK");
    EXPECT_EQ(ack.GetCSeqNum(), 8);
    EXPECT_NE(ack.IncludesSDP(), 0);
    CStr branch;
    ack.GetViaParam(0, "branch", branch);
    EXPECT_STRNE(branch.GetText(), "z9hG4bK-own");
    EXPECT_EQ(line->mLineState, LINESTATE_CONNECTED);
    EXPECT_EQ(line->mPendingRequest, nullptr);
    EXPECT_EQ(m_events.TakeEvents(),
              (std::vector<std::string>{"REMOTE_CONNECT " + std::string(kMediaIdentity) +
                                        "&to[19]sip:bob@example.com&from[21]sip:agent@example.com"
                                        "&mediaRetrieval=2&media[7]audio:1"}));
}

TEST_F(LineSetMediaOperationsTest, AcceptingRefusesAMissingOrMismatchedAnswerWith500)
{
    const CMediaRecords image{{"image", kDirectionSendRecv}};
    struct SRow {
        const CMediaRecords* media;
        const char* reason;
    } const rows[] = {
        {nullptr, "Internal Error (SDP Missing)"},
        {&image, "Internal Error (SDP Offer Answer Mismatch)"},
    };
    for (const SRow& row : rows) {
        m_server->sent.clear();
        SessionCtxt* line = AddCall(LINESTATE_MEDIACHANGE);
        Pending(*line, "INVITE", SdpBody(kAudioLine));
        EXPECT_EQ(m_lineSet.MediaAccept(kLineId, row.media != nullptr ? row.media->Records() : nullptr,
                                        row.media != nullptr ? row.media->Count() : 0, nullptr, 0, nullptr, 0),
                  LineSetFailure(kInvalidMediaParameters))
            << row.reason;
        ASSERT_EQ(m_server->sent.size(), 1u) << row.reason;
        CStr reason;
        Sent().GetReasonPhrase(reason);
        EXPECT_EQ(StatusCode(Sent()), 500) << row.reason;
        EXPECT_STREQ(reason.GetText(), row.reason);
        m_lineSet.ResetLine(m_lineSet.FindLine(kLineId));
    }
}

TEST_F(LineSetMediaOperationsTest, AcceptingAQueryOffersOurMedia)
{
    SessionCtxt* line = AddCall(LINESTATE_MEDIAQUERY);
    line->mLocalUri.Assign("sip:desk@example.com");
    Pending(*line, "INVITE", "");
    ASSERT_EQ(m_lineSet.MediaAccept(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 0, nullptr, 0), kSuccessCode);
    // The origin names the line's own user.
    EXPECT_NE(Wire(Sent()).find("o=desk "), std::string::npos) << Wire(Sent());
    EXPECT_EQ(line->mOfferFromRemote, 0);
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
}

// ---- the refusals by state ----

TEST_F(LineSetMediaOperationsTest, OperationsRefuseLinesInTheWrongState)
{
    const CMediaRecords& media = m_audio;
    struct SRow {
        const char* operation;
        int32_t state;
        uint8_t dialogType;
        uint32_t result;
    } const rows[] = {
        {"MediaAccept", LINESTATE_CONNECTED, DIALOGTYPE_INVITE_OUTBOUND, LineSetFailure(kLineStateMismatch)},
        {"MediaQuery", LINESTATE_WAITINGFORACK, DIALOGTYPE_INVITE_OUTBOUND, LineSetFailure(kLineStateMismatch)},
        {"MediaQuery", LINESTATE_CONNECTED, DIALOGTYPE_IM_OUTBOUND, LineSetFailure(kLineStateMismatch)},
        {"RenegotiateMedia", LINESTATE_WAITINGFORACK, DIALOGTYPE_INVITE_OUTBOUND, LineSetFailure(22)},
        {"RenegotiateMedia", LINESTATE_BYEPENDING, DIALOGTYPE_INVITE_OUTBOUND, LineSetFailure(kLineStateMismatch)},
        {"RenegotiateMedia", LINESTATE_CONNECTED, DIALOGTYPE_SUBSCRIBE_OUTBOUND, LineSetFailure(kLineStateMismatch)},
        {"Conference", LINESTATE_OUTBOUNDTRANSFER, DIALOGTYPE_INVITE_INBOUND, LineSetFailure(kLineStateMismatch)},
    };
    for (const SRow& row : rows) {
        SessionCtxt* line = AddCall(row.state);
        line->mDialogType = row.dialogType;
        const std::string name = row.operation;
        uint32_t result = 0;
        if (name == "MediaAccept")
            result = m_lineSet.MediaAccept(kLineId, media.Records(), media.Count(), nullptr, 0, nullptr, 0);
        else if (name == "MediaQuery")
            result = m_lineSet.MediaQuery(kLineId);
        else if (name == "RenegotiateMedia")
            result =
                m_lineSet.RenegotiateMedia(kLineId, media.Records(), media.Count(), nullptr, 0, 0, 0, nullptr, nullptr);
        else
            result = m_lineSet.RenegotiateMediaForConference(kLineId, media.Records(), media.Count(), nullptr, "c");
        EXPECT_EQ(result, row.result) << name << " in " << CLineSet::GetLineStateName(row.state);
        EXPECT_EQ(line->mLineState, row.state) << name;
        m_lineSet.ResetLine(line);
    }
    EXPECT_TRUE(m_server->sent.empty());
    EXPECT_EQ(m_lineSet.MediaQuery(kLineId), LineSetFailure(kInvalidLineNumber));
}

// ---- MediaQuery ----

TEST_F(LineSetMediaOperationsTest, MediaQuerySendsAReInviteWithoutOffer)
{
    SessionCtxt* line = AddCall(LINESTATE_INBOUNDTRANSFER);
    ASSERT_EQ(m_lineSet.MediaQuery(kLineId), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& reInvite = Sent();
    EXPECT_STREQ(reInvite.GetMethodName(), "INVITE");
    EXPECT_EQ(reInvite.GetCSeqNum(), 8);
    EXPECT_EQ(reInvite.IncludesSDP(), 0);
    CStr branch;
    reInvite.GetViaParam(0, "branch", branch);
    EXPECT_NE(std::string(branch.GetText()).find("_ReI"), std::string::npos) << branch.GetText();
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    ASSERT_NE(line->mPendingRequest, nullptr);
    EXPECT_EQ(line->mPendingRequest->GetCSeqNum(), 8);
}

TEST_F(LineSetMediaOperationsTest, FailedSendResetsTheLineExceptForARenegotiation)
{
    m_server->sendResult = -1;
    AddCall(LINESTATE_CONNECTED);
    EXPECT_EQ(m_lineSet.MediaQuery(kLineId), LineSetFailure(kNoSignalingConnection));
    EXPECT_EQ(m_lineSet.FindLine(kLineId), nullptr);

    AddCall(LINESTATE_CONNECTED);
    EXPECT_EQ(
        m_lineSet.RenegotiateMedia(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 0, 0, 0, nullptr, nullptr),
        LineSetFailure(kNoSignalingConnection));
    ASSERT_NE(m_lineSet.FindLine(kLineId), nullptr);
    EXPECT_EQ(m_lineSet.FindLine(kLineId)->mLineState, LINESTATE_CONNECTED);
}

// ---- RenegotiateMedia ----

TEST_F(LineSetMediaOperationsTest, RenegotiationOffersANewVersionAndWaitsForTheAnswer)
{
    SessionCtxt* line = AddCall(LINESTATE_BYEPENDING);
    // Forced: any state.
    ASSERT_EQ(m_lineSet.RenegotiateMedia(kLineId, m_audio.Records(), m_audio.Count(), nullptr, 1, 1, 0, "X-Extra=yes",
                                         ";user=phone"),
              kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    CSipMessage& reInvite = Sent();
    EXPECT_EQ(reInvite.GetCSeqNum(), 8);
    CSdp offer;
    ASSERT_NE(reInvite.ExtractSDP(&offer, kSdpModeOffer), 0);
    EXPECT_EQ(offer.m_version, 4);
    EXPECT_EQ(Lines(reInvite, "X-Extra"), (std::vector<std::string>{"yes"}));
    EXPECT_TRUE(reInvite.GetKeepMproFromContactHeader());
    EXPECT_EQ(Lines(reInvite, "Reason"), std::vector<std::string>{});
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
    EXPECT_EQ(line->mForcedRenegotiation, 1);
    EXPECT_NE(line->mPendingRequest, nullptr);
}

TEST_F(LineSetMediaOperationsTest, RenegotiationWithoutMediaOrDroppingAnsweredMediaIsRefused)
{
    const CMediaRecords audioOnly{{"audio", kDirectionSendRecv}};
    struct SRow {
        const CMediaRecords* media;
        std::string answered;
        const char* log;
    } const rows[] = {
        {nullptr, kAudioLine, "CLineSet::RenegotiateMedia: Line <5>. No Media Connections."},
        {&audioOnly, std::string(kAudioLine) + kImageLine, nullptr},
    };
    for (const SRow& row : rows) {
        AddCall(LINESTATE_CONNECTED, row.answered);
        LogCapture log;
        EXPECT_EQ(m_lineSet.RenegotiateMedia(kLineId, row.media != nullptr ? row.media->Records() : nullptr,
                                             row.media != nullptr ? row.media->Count() : 0, nullptr, 0, 0, 0, nullptr,
                                             nullptr),
                  LineSetFailure(kInvalidMediaParameters));
        if (row.log != nullptr) {
            EXPECT_TRUE(log.Contains(row.log)) << log.Text();
        }
        EXPECT_TRUE(m_server->sent.empty());
        EXPECT_EQ(m_lineSet.FindLine(kLineId)->mLineState, LINESTATE_CONNECTED);
        m_lineSet.ResetLine(m_lineSet.FindLine(kLineId));
    }
}

TEST_F(LineSetMediaOperationsTest, HoldingAndResumingAnnounceTheCallPurpose)
{
    struct SRow {
        int32_t direction;
        int32_t purpose;
        const char* reason; // null: no Reason; else the text and cause it carries, empty for none
        bool correlation;
        int32_t purposeAfter;
    } const rows[] = {
        {kDirectionSendOnly, kPurposeHold, "cause=1;text=\"Hold\"", false, kPurposeHold},
        {kDirectionInactive, kPurposeAnnounced, "cause=1;text=\"Hold\"", false, kPurposeAnnounced},
        {kDirectionSendOnly, kPurposeConsultationCall, "cause=4;text=\"ConsultationCall\"", true,
         kPurposeConsultationCall},
        {kDirectionSendOnly, 6, "", false, 6},
        {kDirectionSendRecv, kPurposeUnhold, "cause=7;text=\"Unhold\"", false, kPurposeUnhold},
        {kDirectionSendRecvStated, kPurposeUnhold, "cause=7;text=\"Unhold\"", false, kPurposeUnhold},
        {kDirectionSendRecv, kPurposeHold, nullptr, false, kPurposeNone},
        {kDirectionRecvOnly, kPurposeUnhold, nullptr, false, kPurposeNone},
    };
    for (const SRow& row : rows) {
        const std::string label = std::to_string(row.direction) + "/" + std::to_string(row.purpose);
        m_server->sent.clear();
        SessionCtxt* line = AddCall(LINESTATE_CONNECTED);
        // Another line was put at the head after ours.
        SessionCtxt* other = new SessionCtxt(&m_lineSet);
        other->mLineID = 9;
        m_lineSet.mLines.Insert(other, 0);
        const CMediaRecords media{{"audio", row.direction}};
        ASSERT_EQ(m_lineSet.RenegotiateMedia(kLineId, media.Records(), media.Count(), nullptr, 0, 0, row.purpose,
                                             nullptr, nullptr),
                  kSuccessCode)
            << label;
        CSipMessage& reInvite = Sent();
        const std::vector<std::string> reason = Lines(reInvite, "Reason");
        if (row.reason == nullptr) {
            EXPECT_TRUE(reason.empty()) << label;
        } else {
            ASSERT_EQ(reason.size(), 1u) << label;
            EXPECT_EQ(reason[0].rfind("qelto-action", 0), 0u) << label << " " << reason[0];
            if (*row.reason != '\0')
                EXPECT_EQ(reason[0], std::string("qelto-action;") + row.reason) << label;
            else
                EXPECT_EQ(reason[0].find("text="), std::string::npos) << label << " " << reason[0];
        }
        const std::vector<std::string> correlation = Lines(reInvite, "QZ-Correlation-ID");
        EXPECT_EQ(correlation.size(), row.correlation ? 1u : 0u) << label;
        if (row.correlation) {
            EXPECT_EQ(correlation[0], line->mCorrelationID.GetText());
        }
        EXPECT_EQ(line->mCallPurpose, row.purposeAfter) << label;
        EXPECT_EQ(m_lineSet.mLines.GetAt(0), row.reason != nullptr ? static_cast<void*>(line) : other) << label;
        m_lineSet.ResetLine(other);
        m_lineSet.ResetLine(line);
    }
}

// ---- RenegotiateMediaForConference ----

TEST_F(LineSetMediaOperationsTest, ConferenceRenegotiationCarriesTheConferenceData)
{
    SessionCtxt* line = AddCall(LINESTATE_CONNECTED);
    ASSERT_EQ(m_lineSet.RenegotiateMediaForConference(kLineId, m_audio.Records(), m_audio.Count(), nullptr, "conf-7"),
              kSuccessCode);
    CSipMessage& reInvite = Sent();
    const std::vector<std::string> contact = Lines(reInvite, "Contact");
    ASSERT_EQ(contact.size(), 1u);
    EXPECT_NE(contact[0].find("conf-7"), std::string::npos) << contact[0];
    EXPECT_NE(contact[0].find("isfocus"), std::string::npos) << contact[0];
    EXPECT_NE(reInvite.IncludesSDP(), 0);
    EXPECT_EQ(Lines(reInvite, "Reason"), std::vector<std::string>{});
    EXPECT_EQ(line->mLineState, LINESTATE_OUTBOUNDNEGOTIATION);
}

TEST_F(LineSetMediaOperationsTest, ConferenceRenegotiationWithoutMediaNeedsAnAnswerWithoutMedia)
{
    AddCall(LINESTATE_CONNECTED);
    EXPECT_EQ(m_lineSet.RenegotiateMediaForConference(kLineId, nullptr, 0, nullptr, "conf-7"),
              LineSetFailure(kInvalidMediaParameters));
    EXPECT_TRUE(m_server->sent.empty());
    m_lineSet.ResetLine(m_lineSet.FindLine(kLineId));

    SessionCtxt* line = AddCall(LINESTATE_CONNECTED);
    line->mAnswerSdp.Clear();
    EXPECT_EQ(m_lineSet.RenegotiateMediaForConference(kLineId, nullptr, 0, nullptr, "conf-7"), kSuccessCode);
    ASSERT_EQ(m_server->sent.size(), 1u);
    EXPECT_EQ(Sent().IncludesSDP(), 0);
}

} // namespace
} // namespace ZHSIP
