// CLineSet: the payload of INCOMING_CALL, everything the application needs
// to present and answer a new call. Values read from the INVITE are written
// counted, so that a peer's text cannot add keys (such as autoAnswer).
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/SessionCtxt.h"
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
        AppendPair(payload, "autoAnswer", isAutoSo ? "auto-so" : "auto");
    }
    if (invite.IsRequireValue("answermode") == 1 && invite.HasPrivAnswerModeHeader(mode))
        AppendPair(payload, "privAutoAnswer", "auto-require");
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
    AppendCountedPair(payload, "historyInfo", text.c_str());
}

} // namespace

void CLineSet::AppendIncomingCall(CSipMessage& invite, SessionCtxt& line, bool sdpExtracted, int32_t replacesLineId,
                                  CStr& payload)
{
    CStr attachments;
    if (AppendAttachments(&invite, &line, attachments) != 0 && !attachments.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());
    if (sdpExtracted) {
        AppendMedia(line.mOfferSdp, payload);
        AppendPair(payload, "isSAVPInSDP", line.mOfferSdp.HasSecureAudio() ? "1" : "0");
    }
    AppendPair(payload, "mediaRetrieval", invite.IncludesSDP() != 0 ? "1" : "0");

    invite.GetURLData(URL_FROM, payload);
    CStr to;
    CSipAddress address;
    if (invite.GetURLFromHeader(URL_TO, 0, address) == 1)
        address.Format(to, 2);
    AppendCountedPair(payload, "to", to.GetText());
    invite.GetURLData(URL_CONTACT, payload);
    invite.GetURLData(URL_P_ASSERTED_IDENTITY, payload);
    invite.GetURLData(URL_REFERRED_BY, payload);
    invite.GetQeltoTramelFeatureData(payload);

    CStr acceptContact;
    invite.GetAcceptContactData(acceptContact);
    AppendCountedPair(payload, "acceptContactExtendedParameter", acceptContact.GetText());
    if (replacesLineId > 0) {
        CStr number;
        number.AssignInt(replacesLineId);
        AppendPair(payload, "replacesLineID", number.GetText());
    }
    CStr alert;
    if (invite.GetAlertInfoParameterData(alert) == 1)
        AppendCountedPair(payload, "alertInfoParams", alert.GetText());
    AppendAnswerModes(invite, payload);
    AppendPrivacy(&invite, payload);
    CStr allow;
    if (invite.GetAllowEventsData(allow))
        AppendPair(payload, "allow", "conference");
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
        AppendCountedPair(payload, "reasonText", reason.GetText());
    AppendPair(payload, "keepMpro", invite.GetKeepMproFromContactHeader() ? "yes" : "no");
}

} // namespace ZHSIP
