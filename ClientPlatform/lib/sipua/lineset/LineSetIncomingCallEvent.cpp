// CLineSet: the payload of INCOMING_CALL, everything the application needs
// to present and answer a new call. Values read from the INVITE are written
// counted, so that a peer's text cannot add keys (such as autoAnswer).
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// The answer-mode items: "autoAnswer" for an Answer-Mode header, and
// "privAutoAnswer" when the INVITE requires answer modes and carries a
// Priv-Answer-Mode header.
void AppendAnswerModes(CSipMessage& invite, CStr& payload)
{
    CStr mode;
    if (invite.HasAnswerModeHeader(mode)) {
        const char autoSo[] = "Auto-SO";
        const bool isAutoSo = std::strncmp(mode.GetText(), autoSo, sizeof autoSo - 1) == 0;
        CIncomingCallEvent::WriteAutoAnswer(payload, isAutoSo ? "auto-so" : "auto");
    }
    if (invite.IsRequireValue("answermode") == 1 && invite.HasPrivAnswerModeHeader(mode))
        CIncomingCallEvent::WritePrivAutoAnswer(payload);
}

// The redirection text of the History-Info headers; its "&" become "~",
// which the payload's reader turns back.
void AppendHistoryInfo(CSipMessage& invite, CStr& payload)
{
    CStr history;
    if (!invite.GetHistoryInfo(history) || history.IsEmpty())
        return;
    std::string text = history.GetText();
    for (char& c : text) {
        if (c == '&')
            c = '~';
    }
    CIncomingCallEvent::WriteHistoryInfo(payload, text.c_str());
}

} // namespace

void CLineSet::AppendIncomingCall(CSipMessage& invite, SessionCtxt& line, bool sdpExtracted, int32_t replacesLineId,
                                  CStr& payload)
{
    CStr attachments;
    if (AppendAttachments(&invite, &line, attachments) != 0 && !attachments.IsEmpty())
        CIncomingCallEvent::WriteAttachments(payload, attachments.GetText());
    if (sdpExtracted) {
        AppendMedia(line.mOfferSdp, payload);
        CIncomingCallEvent::WriteIsSAVPInSDP(payload, line.mOfferSdp.HasSecureAudio() ? 1 : 0);
    }
    CIncomingCallEvent::WriteMediaRetrieval(payload, invite.IncludesSDP() != 0 ? 1 : 0);

    invite.GetURLData(URL_FROM, payload);
    CStr to;
    CSipAddress address;
    if (invite.GetURLFromHeader(URL_TO, 0, address) == 1)
        address.Format(to, 2);
    CIncomingCallEvent::WriteTo(payload, to.GetText());
    invite.GetURLData(URL_CONTACT, payload);
    invite.GetURLData(URL_P_ASSERTED_IDENTITY, payload);
    invite.GetURLData(URL_REFERRED_BY, payload);
    invite.GetQeltoTramelFeatureData(payload);

    CStr acceptContact;
    invite.GetAcceptContactData(acceptContact);
    CIncomingCallEvent::WriteAcceptContactExtendedParameter(payload, acceptContact.GetText());
    if (replacesLineId > 0)
        CIncomingCallEvent::WriteReplacesLineID(payload, replacesLineId);
    CStr alert;
    if (invite.GetAlertInfoParameterData(alert) == 1)
        CIncomingCallEvent::WriteAlertInfoParams(payload, alert.GetText());
    AppendAnswerModes(invite, payload);
    AppendPrivacy(&invite, payload);
    CStr allow;
    if (invite.GetAllowEventsData(allow))
        CIncomingCallEvent::WriteAllow(payload, "conference");
    AppendConferenceUri(&invite, payload);
    AppendHistoryInfo(invite, payload);
    AppendUserData(&invite, payload, &line);

    CStr requestIds;
    if (invite.GetQeltoTramelRequestId(requestIds)) {
        AppendCountedPair(payload, "QeltoTramelRequests", requestIds.GetText());
        line.mTramelRequestId = requestIds;
    }
    CStr reason;
    if (invite.GetReasonText(reason))
        CIncomingCallEvent::WriteReasonText(payload, reason.GetText());
    CIncomingCallEvent::WriteKeepMpro(payload, invite.GetKeepMproFromContactHeader() ? "yes" : "no");
}

} // namespace ZHSIP
