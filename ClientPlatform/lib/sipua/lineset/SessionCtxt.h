#pragma once
// SessionCtxt: one line of a line set, the state of one SIP dialog or one
// stand-alone transaction (a call, an instant-message session, a
// registration, a subscription, a publication, a transfer request, an
// OPTIONS probe).
//
// A line is created by CLineSet::Reserve or a request handler, lives in its
// line set's list and is destroyed through CLineSet::ResetLine; destroying a
// line always resets it first. Members that only the network side reads are
// described where that code sets them. Not thread-safe: lines are used under
// the line manager's processing token.
#include "sipua/lineset/LineStates.h"

#include "core/base/StringW.h"
#include "sipua/sdp/OwnedList.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/LinkedList.h"
#include "sipua/support/Str.h"

#include <cstdint>

namespace ZHSIP {

class CLineSet;
class CSipAddress;
class CSipMessage;
struct SLineTimer;

// Whole seconds of a clock that only moves forward: what a line's accepted
// subscription or transfer is timed with.
int32_t SubscriptionClockSeconds();

class SessionCtxt {
public:
    explicit SessionCtxt(CLineSet* owner);
    // Resets the line.
    ~SessionCtxt();
    SessionCtxt(const SessionCtxt&) = delete;
    SessionCtxt& operator=(const SessionCtxt&) = delete;

    // Frees what the line holds (messages, redirect contact, timer,
    // attachments, bandwidth attributes, its connection through the owner's
    // transport) and puts every member back to its default: state
    // LINESTATE_IDLE, line IDs -1.
    void Reset();

    // The message slots. Storing frees what the slot held; storing the
    // message the slot already holds does nothing; a message another slot
    // holds is stored as a fresh copy; null empties the slot. The slot owns
    // what it holds.
    void SetDialogRequest(CSipMessage* message);
    void SetPendingRequest(CSipMessage* message);
    void SetLastRequest(CSipMessage* message);
    void SetLastPrack(CSipMessage* message);
    // A fresh copy of a message the caller keeps (a received request, with
    // its server transaction) as the pending request.
    void KeepPendingRequestCopy(const CSipMessage& message);
    // The SDP version of the line's next body: the next version, or the
    // current one once when the line was asked to keep it.
    int32_t NextSdpVersion();

    // Flags of the network side.
    uint8_t mFastResponse = 0; // the line's INVITE or PUBLISH uses the fast-response time-out
    uint8_t mMediaPending = 0; // a media change of ours waits for its answer

    CStr mCallID;
    CStr mCorrelationID; // the "QZ-Correlation-ID" value, generated with the suffix "_C"
    CStr mLocalTag;      // our tag: From tag of requests we start, To tag of requests we answer
    CStr mRemoteTag;
    CStr mLocalUri;    // our address of record: From of new requests, Referred-By
    CStr mDisplayName; // our display name for From
    CStr mRegUser;     // credentials given with Register
    CStr mRegPassword;
    CStr mRegHa1;
    CStr mRequestUri;      // request URI of new requests, also the remote target
    CStr mTramelRequestId; // request ID received from the far end, echoed in the answer
    CStr mRemoteHost;      // host to connect to
    int32_t mRemotePort = 5060;
    void* mConnection = nullptr; // opened through the transport's OpenConnection
    int32_t mTransport = 0;      // transport code: 313 TCP, 414 UDP, 515 TLS
    uint8_t mDialogType = DIALOGTYPE_NONE;
    int32_t mLineState = LINESTATE_IDLE;
    int32_t mTransferMode = kTransferModeNone;
    int32_t mTransferRole = kTransferRoleNone;
    int32_t mReferState = kReferNone; // REFER and transfer progress, kRefer* of LineStates.h
    int32_t mReferringLineID = -1; // the line whose transfer this line carries out
    CStr mRemoteAddress;           // the address the application gave: callee, registrar, target
    CStr mRemoteContact;           // full form of the far end's last Contact
    int32_t mOwnRecordRoutes = 0;  // Record-Route entries this line inserted while relaying
    CStr mReplacesData;            // Call-ID, ";to-tag=" tag, ";from-tag=" tag of the dialog to replace
    int32_t mHangupOnAnswerLineID = -1;
    CStr mJoinData;           // the dialog to join, in the form of mReplacesData
    int32_t mLocalCSeq = -1;  // CSeq of the last request we started
    int32_t mRemoteCSeq = -1; // CSeq of the last request the far end started
    int32_t mPrackCSeq = -1;  // CSeq of the last PRACK
    int32_t mRSeq = 0;        // last RSeq sent in a reliable provisional response
    CSipMessage* mLastPrack = nullptr;
    uint8_t mRestoreStatePending = 0; // answering a media change restores mSavedState
    int32_t mSavedState = 0;
    CSipMessage* mPendingRequest = nullptr; // in-dialog request awaiting an answer
    CSipMessage* mDialogRequest = nullptr;  // dialog-creating request, later the in-dialog template
    CSipMessage* mLastResponse = nullptr;   // the 2xx kept for retransmission until the ACK
    int32_t mAckWaitSeconds = 0;            // seconds that 2xx has waited for its ACK, by its re-send timers
    CSipMessage* mLastRequest = nullptr;    // the last request sent
    int32_t mSubscribedAt = -1;             // SubscriptionClockSeconds() when a subscription or transfer was accepted
    SLineTimer* mTimer = nullptr;           // the line's one running timer
    // CLMBodyPart elements owned by the line, in arrival order: the bodies
    // other than SDP that its messages brought, read by GetAttachment.
    CLinkedList mAttachments;
    CSdp mOfferSdp;
    CSdp mAnswerSdp;
    CSdp mSpareSdp;
    int32_t mSdpVersion = 0;          // version written into the SDP origin
    uint8_t mKeepSdpVersion = 0;      // the next SDP keeps the version; the flag is cleared
    uint8_t mCancelOnProvisional = 0; // the user hung up before any provisional response
    uint8_t mOfferFromRemote = 0;     // 1: mOfferSdp is the far end's offer, mAnswerSdp ours
    int32_t mLineID = -1;
    int32_t mLinkedLineID = -1; // a line reset together with this one
    CLineSet* mOwner;
    uint8_t mPublicationKind = 0;                     // the value given with Publish
    int32_t mObservingLineID = -1;                    // told about this line's transfer progress
    COwnedList<Utils::CStringW> mBandwidthAttributes; // written into every SDP of the line
    CStr mEntityTag;                                  // SIP-ETag of the publication
    int32_t mPublishTime = 0;                         // seconds since 1970 of the last accepted PUBLISH
    int32_t mPublishExpires = 0;                      // seconds the far end's publication lasts
    // The line only carries an unsolicited NOTIFY's attachments: it goes once
    // the last of them was fetched.
    uint8_t mReleaseAfterAttachments = 0;
    int32_t mCallPurpose = kPurposeNone;
    CSipAddress* mRedirectContact = nullptr; // Contact of a redirect, consumed by AcceptRedirect
    int32_t mCorrelatedLineID = -1;          // line whose user data and digits a new call copies
    CStr mUui;
    CStr mUuiEncoding;
    CStr mCollectedDigits;
    uint8_t mUseLocalMediaAddress = 0; // media connection addresses become the local address
    uint8_t mForcedRenegotiation = 0;  // RenegotiateMedia was forced by the caller

    // Progress of the responses to our INVITE.
    int32_t mMediaVersion = 0;          // SDP version of the last offer or answer reported
    int32_t mLastProvisionalCode = 0;   // code of the last provisional response taken
    int32_t mLastRSeq = 0;              // RSeq of the last reliable provisional response taken
    CStr mReliableToTag;                // To tag of that response
    uint8_t mEarlyAnswer = 0;           // the answer came in a provisional response
    uint8_t mEarlyUpdate = 0;           // an UPDATE with SDP came in the early dialog
    uint8_t mPrackAnswered = 0;         // our PRACK got its 200
    uint8_t mOkBeforePrackResponse = 0; // the 2xx came while our PRACK was unanswered

    // Requests of the far end inside the call's dialog.
    uint8_t mSameMediaVersion = 0; // the far end's new offer kept the version last reported
    uint8_t mPrackAfterAnswer = 0; // the call was answered while our reliable 1xx waited for its PRACK

private:
    // Stores the message into the slot, as the slot setters say.
    void StoreMessage(CSipMessage*& slot, CSipMessage* message);
};

} // namespace ZHSIP
