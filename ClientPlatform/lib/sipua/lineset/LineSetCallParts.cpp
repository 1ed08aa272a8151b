// CLineSet: the pieces the call and media operations build their messages
// from: dialled URIs, the local To tag, SDP bodies, the answer check and the
// Reason parameters of a call purpose.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/UriText.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// The Reason parameters a call purpose is announced with.
struct SCallPurposeReason {
    int32_t purpose;
    const char* text; // quoted, as the parameter carries it
    // Independent of the position in the table: Unhold is the sixth entry but carries 7.
    int32_t cause;
};

constexpr SCallPurposeReason kCallPurposeReasons[] = {
    {kPurposeHold, "\"Hold\"", 1},
    {kPurposeInitiateTransfer, "\"InitiateTransfer\"", 2},
    {kPurposeInitiateConference, "\"InitiateConference\"", 3},
    {kPurposeConsultationCall, "\"ConsultationCall\"", 4},
    {kPurposeConsultSupervisor, "\"ConsultSupervisor\"", 5},
    {kPurposeUnhold, "\"Unhold\"", 7},
    {kPurposeTeamSpeedDial, "\"TeamButtonSpeed-dial\"", 10},
    {kPurposeTeamPickup, "\"TeamButtonPickup\"", 11},
};

// The session name of every description we write.
constexpr char kSessionName[] = "-";

} // namespace

// With escapeHash, a '#' in the user part becomes "%23", since a bare one is not allowed in a SIP
// URI: "sip:12#34@host" turns into "sip:12%2334@host". Text from the first '@' on is copied
// unchanged.
void CLineSet::CompleteCallUri(CStr& uri, int32_t port, bool escapeHash)
{
    CompleteUri(uri, mProxyHost.GetText(), port, "sip:");
    if (!escapeHash || std::strchr(uri.GetText(), '#') == nullptr)
        return;
    const std::string text = uri.GetText();
    const size_t userEnd = text.find('@');
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        // Without an '@' there is no user part to delimit, so each '#' in the text is escaped.
        if (text[i] == '#' && (userEnd == std::string::npos || i < userEnd))
            escaped += "%23";
        else
            escaped += text[i];
    }
    uri.Assign(escaped.c_str());
}

// Can be called repeatedly: a To tag already in the request is kept, and only a missing one is
// generated. It is stored both on the line and in the request, from which the responses are then
// built.
void CLineSet::EnsureLocalToTag(SessionCtxt& line)
{
    if (line.mDialogRequest == nullptr)
        return;
    CStr toTag;
    line.mDialogRequest->GetToTag(toTag);
    if (!toTag.IsEmpty())
        return;
    GenerateTag(line.mLocalTag, "_T");
    line.mDialogRequest->SetToTag(line.mLocalTag.GetText());
}

void CLineSet::FillSdp(SessionCtxt& line, CSdp& sdp, const sLMMediaConnection* media, int32_t mediaCount,
                       int32_t version)
{
    sdp.Init(NameUser().c_str(), mLocalAddress.GetText(), kSessionName, nullptr);
    sdp.m_version = version;
    // The G.729 callback is optional; when none is set the codec is off.
    sdp.m_enableG729 = mG729Enabled ? mG729Enabled() : 0;
    sdp.SetBandwidths(line.mBandwidthAttributes);
    // A null media adds no entries whatever the count says.
    for (int32_t i = 0; media != nullptr && i < mediaCount; ++i)
        sdp.AddMedia(&media[i]);
}

void CLineSet::AddSdpBody(CSipMessage& message, CSdp& sdp, int32_t kind)
{
    message.SetBodyContentType("application/sdp", nullptr);
    message.AddSdpMessage(&sdp, kind);
}

void CLineSet::WriteSdp(SessionCtxt& line, CSipMessage& message, CSdp& sdp, const sLMMediaConnection* media,
                        int32_t mediaCount, int32_t version, int32_t kind)
{
    FillSdp(line, sdp, media, mediaCount, version);
    AddSdpBody(message, sdp, kind);
}

// Compares the number of media and then their types position by position, as an SDP answer must
// mirror the offer's order. Audio then video answered by video then audio is false. Codecs, ports
// and directions are not compared.
bool CLineSet::IsAnswerCompatible(CSdp& answer, CSdp& offer)
{
    const int32_t count = offer.GetMediaCount(nullptr);
    // Equal counts also keep the index below within both descriptions.
    if (answer.GetMediaCount(nullptr) != count)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!answer.GetMedia(i)->m_mediaType.IsEqual(offer.GetMedia(i)->m_mediaType.GetText()))
            return false;
    }
    return true;
}

// Returns false for a purpose missing from the table, leaving the message unchanged.
bool CLineSet::AddCallPurposeParams(CSipMessage& message, int32_t purpose)
{
    for (const SCallPurposeReason& reason : kCallPurposeReasons) {
        if (reason.purpose == purpose) {
            message.SetReasonParam(0, "text", reason.text);
            message.SetReasonParam(0, "cause", reason.cause);
            return true;
        }
    }
    return false;
}

} // namespace ZHSIP
