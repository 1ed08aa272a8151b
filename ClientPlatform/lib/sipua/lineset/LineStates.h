#pragma once
// The values a line carries: its state, its dialog type, the transfer and
// call-purpose codes, and the result codes of the line set's operations.
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/ResultCode.h"

#include <cstdint>
#include <initializer_list>

namespace ZHSIP {

// Line states. The numbers are compared and logged as numbers; 27 to 31 have
// no name text (CLineSet::GetLineStateName gives "LINESTATE_UNKNOWN").
enum eLineState : int32_t {
    LINESTATE_IDLE = 0,                              // free: a reset line
    LINESTATE_RESERVED = 1,                          // allocated by Reserve, nothing sent
    LINESTATE_OUTBOUNDNEGOTIATION = 2,               // INVITE or re-INVITE sent, no final response
    LINESTATE_INBOUNDNEGOTIATION = 3,                // INVITE received, not answered
    LINESTATE_WAITINGFORACK = 4,                     // 2xx to an INVITE sent, ACK awaited
    LINESTATE_CONNECTED = 5,                         // dialog established
    LINESTATE_REGISTRATIONPENDING = 6,               // REGISTER sent
    LINESTATE_ACTIVEREGISTRATION = 7,                // registration accepted
    LINESTATE_OUTBOUNDIM = 8,                        // MESSAGE sent
    LINESTATE_INBOUNDIM = 9,                         // MESSAGE received, not answered
    LINESTATE_OUTBOUNDINFO = 10,                     // INFO sent
    LINESTATE_SUBSCRIBEPENDING = 11,                 // SUBSCRIBE sent
    LINESTATE_INBOUNDSUBSCRIBE = 12,                 // SUBSCRIBE received, not answered
    LINESTATE_SUBSCRIBECONNECTED = 13,               // our subscription is active
    LINESTATE_SUBSCRIBEACCEPTED = 14,                // we accepted a subscription (we notify)
    LINESTATE_RELAYINVITE = 15,                      // relays an INVITE dialog to its linked line
    LINESTATE_RELAYIM = 16,                          // relays a MESSAGE to its linked line
    LINESTATE_RELAYSUBSCRIBE = 17,                   // relays a SUBSCRIBE to its linked line
    LINESTATE_MEDIACHANGE = 18,                      // re-INVITE or UPDATE received, not answered
    LINESTATE_CANCELPENDING = 19,                    // CANCEL sent
    LINESTATE_BYEPENDING = 20,                       // BYE sent
    LINESTATE_INBOUNDREGISTER = 21,                  // REGISTER received, not answered
    LINESTATE_MEDIAOFFER = 22,                       // the far end's offer came in a 2xx; our answer goes in the ACK
    LINESTATE_TERMINATED = 23,                       // ended, waiting for the reset
    LINESTATE_OUTBOUNDTRANSFER = 24,                 // in-dialog REFER sent
    LINESTATE_INBOUNDTRANSFER = 25,                  // in-dialog REFER received or being reported on
    LINESTATE_MEDIAQUERY = 26,                       // re-INVITE without SDP received, not answered
    LINESTATE_OUTBOUNDREFER = 27,                    // out-of-dialog REFER sent
    LINESTATE_OUTBOUNDREFERACCEPTED = 28,            // out-of-dialog REFER accepted, NOTIFYs awaited
    LINESTATE_REFERCOMPLETE = 29,                    // final transfer NOTIFY sent to the observing party
    LINESTATE_PUBLISHPENDING = 30,                   // PUBLISH sent or received
    LINESTATE_PUBLISHACTIVE = 31,                    // publication accepted
    LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD = 32, // reliable provisional response to our INVITE received
    LINESTATE_WAITINGFORPRACKRESPONSE = 33,          // PRACK sent
    LINESTATE_WAITINGFORPRACKREQUEST = 34,           // reliable provisional response sent, PRACK awaited
    LINESTATE_OPTIONS_IN_PROGRESS = 35,              // OPTIONS sent
};

// Dialog types: the low four bits give the kind; the two flags mark a
// subscription refreshed by the user and one refreshed on expiry.
enum eDialogType : uint8_t {
    DIALOGTYPE_NONE = 0,
    DIALOGTYPE_INVITE_INBOUND = 1,
    DIALOGTYPE_INVITE_OUTBOUND = 2,
    DIALOGTYPE_IM_OUTBOUND = 3,
    DIALOGTYPE_REGISTER = 4,
    DIALOGTYPE_SUBSCRIBE_INBOUND = 5,
    DIALOGTYPE_SUBSCRIBE_OUTBOUND = 6,
    DIALOGTYPE_REFER_OUTBOUND = 7,
    DIALOGTYPE_REFER_INBOUND = 8,
    DIALOGTYPE_PUBLISH = 9,
    DIALOGTYPE_OPTIONS = 11,
};
constexpr uint8_t kDialogKindMask = 0x0F;
constexpr uint8_t kDialogRefreshedByUser = 0x10;
constexpr uint8_t kDialogRefreshedOnExpiry = 0x20;

// Transfer modes of a line.
constexpr int32_t kTransferModeNone = 0;
constexpr int32_t kTransferModeUnattended = 1;
constexpr int32_t kTransferModeReplaces = 2;
constexpr int32_t kTransferModeJoin = 3;

// Transfer roles of a line.
constexpr int32_t kTransferRoleNone = 0;
constexpr int32_t kTransferRoleTransferee = 2; // the line received a transfer request
constexpr int32_t kTransferRoleNewCall = 3;    // the new call that carries out a transfer

// REFER and transfer progress of a line (mReferState).
constexpr int32_t kReferNone = 0;      // none, or the call had ended before the transfer's end
constexpr int32_t kReferSent = 1;      // this side asked the peer to transfer
constexpr int32_t kReferActive = 3;    // the peer reports the transfer running
constexpr int32_t kReferCompleted = 4; // the peer reports the transfer ended
constexpr int32_t kReferReceived = 5;  // the peer asked this side to transfer
constexpr int32_t kReferAccepted = 6;
constexpr int32_t kReferNotifySent = 7;

// Call purposes announced on a call.
constexpr int32_t kPurposeNone = 0;
constexpr int32_t kPurposeHold = 1;
constexpr int32_t kPurposeInitiateTransfer = 2;
constexpr int32_t kPurposeInitiateConference = 3;
constexpr int32_t kPurposeConsultationCall = 4;
constexpr int32_t kPurposeConsultSupervisor = 5;
constexpr int32_t kPurposeUnhold = 7;
constexpr int32_t kPurposeAnnounced = 8;
// Purposes of team-button feature calls, announced on the call itself.
constexpr int32_t kPurposeTeamSpeedDial = 10;
constexpr int32_t kPurposeTeamPickup = 11;
// The Reason protocol that carries a call purpose.
constexpr char kCallPurposeProtocol[] = "qelto-action";

// The set of states in which an operation may run on a line.
class CAllowedStates {
public:
    constexpr CAllowedStates(std::initializer_list<int32_t> states)
    {
        for (int32_t state : states)
            m_mask |= Bit(state);
    }
    constexpr bool Contains(int32_t state) const { return (m_mask & Bit(state)) != 0; }

private:
    // No bit for a value outside 0 to 63, so such a state is never allowed.
    static constexpr uint64_t Bit(int32_t state) { return state >= 0 && state < 64 ? uint64_t{1} << state : 0; }

    uint64_t m_mask = 0;
};

// Which description of a line a media read takes: 2 reads the answer
// side; anything else the offer.
constexpr int32_t kMediaRetrievalAnswer = 2;

// Results of the line set's operations: module 8, sub-module 0, by reason
// (eLineManagerResult).
constexpr uint32_t LineSetFailure(uint32_t reason)
{
    return MakeFailureCode(kLineManagerModule, 0, reason);
}

} // namespace ZHSIP
