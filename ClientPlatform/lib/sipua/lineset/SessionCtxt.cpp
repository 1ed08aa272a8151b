// SessionCtxt: construction, and the reset that frees what a line holds.
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/LMBodyPart.h"
#include "sipua/support/SipAddress.h"

#include "core/base/Clock.h"

#include <memory>

namespace ZHSIP {

int32_t SubscriptionClockSeconds()
{
    return static_cast<int32_t>(Utils::GetTickCountMs64() / 1000);
}

SessionCtxt::SessionCtxt(CLineSet* owner) : mOwner(owner) {}

SessionCtxt::~SessionCtxt()
{
    Reset();
}

void SessionCtxt::Reset()
{
    mLineState = LINESTATE_IDLE;
    mDialogType = DIALOGTYPE_NONE;
    mFastResponse = 0;
    mMediaPending = 0;
    mTransferMode = kTransferModeNone;
    mTransferRole = kTransferRoleNone;
    mReferState = kReferNone;
    for (CStr* text : {&mCallID,          &mCorrelationID, &mLocalTag,      &mRemoteTag,     &mLocalUri,
                       &mDisplayName,     &mRegUser,       &mRegPassword,   &mRegHa1,        &mRequestUri,
                       &mTramelRequestId, &mRemoteHost,    &mRemoteAddress, &mRemoteContact, &mReplacesData,
                       &mJoinData,        &mEntityTag,     &mUui,           &mUuiEncoding,   &mCollectedDigits})
        text->Assign(nullptr);
    mRemotePort = 5060;
    mTransport = 0;
    mLocalCSeq = -1;
    mRemoteCSeq = -1;
    mPrackCSeq = -1;
    mRSeq = 0;
    mOwnRecordRoutes = 0;
    for (CSipMessage** slot : {&mLastPrack, &mPendingRequest, &mDialogRequest, &mLastResponse, &mLastRequest})
        CSipMessage::DeleteSipMessage(*slot);
    delete mRedirectContact;
    mRedirectContact = nullptr;

    if (mTimer != nullptr) {
        mOwner->CancelSessionTimeout(this);
        // A timer whose event could not be cancelled is on its way; the line
        // is going, so its record goes too and the event finds no record by
        // its id.
        delete mTimer;
        mTimer = nullptr;
    }
    mOfferSdp.Clear();
    mAnswerSdp.Clear();
    mSpareSdp.Clear();
    while (auto* part = static_cast<CLMBodyPart*>(mAttachments.RemoveAt(0)))
        delete part;
    if (mConnection != nullptr) {
        // A counted reference keeps the transport alive while it closes.
        std::shared_ptr<ISIPServer> server = mOwner->mSipServer;
        if (server)
            server->CloseConnection(mConnection);
        mConnection = nullptr;
    }
    mBandwidthAttributes.DeleteAll();

    mRestoreStatePending = 0;
    mSavedState = 0;
    mSubscribedAt = -1;
    mSdpVersion = 0;
    mKeepSdpVersion = 0;
    mCancelOnProvisional = 0;
    mOfferFromRemote = 0;
    mPublicationKind = 0;
    mCallPurpose = kPurposeNone;
    mUseLocalMediaAddress = 0;
    mForcedRenegotiation = 0;
    mMediaVersion = 0;
    mLastProvisionalCode = 0;
    mLastRSeq = 0;
    mReliableToTag.Assign(nullptr);
    mEarlyAnswer = 0;
    mEarlyUpdate = 0;
    mPrackAnswered = 0;
    mOkBeforePrackResponse = 0;
    mSameMediaVersion = 0;
    mPrackAfterAnswer = 0;
    mAckWaitSeconds = 0;
    for (int32_t* lineId :
         {&mReferringLineID, &mHangupOnAnswerLineID, &mLineID, &mLinkedLineID, &mObservingLineID, &mCorrelatedLineID})
        *lineId = -1;
}

int32_t SessionCtxt::NextSdpVersion()
{
    if (mKeepSdpVersion != 0) {
        mKeepSdpVersion = 0;
        return mSdpVersion;
    }
    return ++mSdpVersion;
}

} // namespace ZHSIP
