// The SIP adaptor's call and line operations.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/Logger.h"

namespace {

// Refuses an operation this adaptor does not carry out.
int32_t RefuseCallOperation(const char* operation, int32_t failure)
{
    Utils::Log()->LogWarning(Utils::LOG_CAT_SIGADAP, "CZHSIPAdaptor::%s: operation not handled.\n", operation);
    return failure;
}

} // namespace

int32_t CZHSIPAdaptor::StartSession(bool)
{
    return RefuseCallOperation("StartSession", -1);
}

int32_t CZHSIPAdaptor::ReserveLineAppearance(int32_t, const CStringW&, int32_t, int32_t, const CStringW&,
                                             const CStringW&)
{
    return RefuseCallOperation("ReserveLineAppearance", 1);
}

int32_t CZHSIPAdaptor::CancelLineReservation(int32_t)
{
    return RefuseCallOperation("CancelLineReservation", 1);
}

int32_t CZHSIPAdaptor::StartCallSession(const CStringW&, int32_t, int32_t, Utils::CMediaSession*, bool, int32_t,
                                        int32_t, int32_t, bool, const CStringW&, const CStringW&, int32_t)
{
    return RefuseCallOperation("StartCallSession", 1);
}

int32_t CZHSIPAdaptor::EndSession(int32_t, bool)
{
    return RefuseCallOperation("EndSession", 1);
}

int32_t CZHSIPAdaptor::SetSessionObserver(int32_t, int32_t)
{
    return RefuseCallOperation("SetSessionObserver", 1);
}

int32_t CZHSIPAdaptor::SetCorrelatedSessionLineID(int32_t, int32_t)
{
    return RefuseCallOperation("SetCorrelatedSessionLineID", 1);
}

int32_t CZHSIPAdaptor::AcceptControlRequest(int32_t, int32_t, int32_t)
{
    return RefuseCallOperation("AcceptControlRequest", 1);
}

int32_t CZHSIPAdaptor::NotifyController(int32_t, int32_t, const CStringW&)
{
    return RefuseCallOperation("NotifyController", 1);
}

int32_t CZHSIPAdaptor::CallHold(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, const CStringW&,
                                const CStringW&)
{
    return RefuseCallOperation("CallHold", 1);
}

int32_t CZHSIPAdaptor::CallUnhold(int32_t, int32_t, Utils::CMediaSession*, bool, const CStringW&, const CStringW&)
{
    return RefuseCallOperation("CallUnhold", 1);
}

int32_t CZHSIPAdaptor::AnswerCallSession(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, const CStringW&)
{
    return RefuseCallOperation("AnswerCallSession", 1);
}

int32_t CZHSIPAdaptor::JoinCallSession(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&,
                                       const CStringW&, int32_t, const CStringW&, int32_t, Utils::CMediaSession*,
                                       int32_t, const CStringW&, const CStringW&)
{
    return RefuseCallOperation("JoinCallSession", 1);
}

int32_t CZHSIPAdaptor::AnswerCallSession(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&,
                                         const CStringW&, int32_t, const CStringW&, int32_t, Utils::CMediaSession*)
{
    return RefuseCallOperation("AnswerCallSession", 1);
}

int32_t CZHSIPAdaptor::InvokeZTLFeature(const CStringW&, int32_t)
{
    return RefuseCallOperation("InvokeZTLFeature", -1);
}

int32_t CZHSIPAdaptor::StartSCSession(const CStringW&)
{
    return RefuseCallOperation("StartSCSession", -1);
}

int32_t CZHSIPAdaptor::UnattendedTransfer(int32_t, const CStringW&)
{
    return RefuseCallOperation("UnattendedTransfer", 1);
}

int32_t CZHSIPAdaptor::Redirect(int32_t, const CStringW&)
{
    return RefuseCallOperation("Redirect", 1);
}

int32_t CZHSIPAdaptor::AttendedTransfer(int32_t, int32_t, bool)
{
    return RefuseCallOperation("AttendedTransfer", 1);
}

int32_t CZHSIPAdaptor::ReferFromRefer(int32_t)
{
    return RefuseCallOperation("ReferFromRefer", 1);
}

int32_t CZHSIPAdaptor::CallRinging(int32_t, Utils::CMediaSession*)
{
    return RefuseCallOperation("CallRinging", 1);
}

int32_t CZHSIPAdaptor::CallRinging(int32_t)
{
    return RefuseCallOperation("CallRinging", 1);
}

int32_t CZHSIPAdaptor::Refer(const SReferRequest&)
{
    return RefuseCallOperation("Refer", 1);
}

int32_t CZHSIPAdaptor::MediaAccept(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, int32_t)
{
    return RefuseCallOperation("MediaAccept", 1);
}

int32_t CZHSIPAdaptor::AcceptUnattendedTransfer(const CStringW&, int32_t, int32_t, int32_t, Utils::CMediaSession*,
                                                int32_t, const CStringW&, const CStringW&)
{
    return RefuseCallOperation("AcceptUnattendedTransfer", -1);
}

int32_t CZHSIPAdaptor::AcceptRedirect(const CStringW&, int32_t, int32_t, Utils::CMediaSession*)
{
    return RefuseCallOperation("AcceptRedirect", -1);
}

int32_t CZHSIPAdaptor::AcceptAttendedTransfer(const CStringW&, int32_t, int32_t, const CStringW&, int32_t,
                                              Utils::CMediaSession*, bool, int32_t, int32_t, const CStringW&,
                                              const CStringW&, bool)
{
    return RefuseCallOperation("AcceptAttendedTransfer", -1);
}

int32_t CZHSIPAdaptor::AcceptOODAttendedTransfer(const CStringW&, int32_t, int32_t, const CStringW&, int32_t,
                                                 Utils::CMediaSession*)
{
    return RefuseCallOperation("AcceptOODAttendedTransfer", -1);
}

int32_t CZHSIPAdaptor::AcceptCallManagementScreening(const CStringW&, int32_t, int32_t, Utils::CMediaSession*)
{
    return RefuseCallOperation("AcceptCallManagementScreening", -1);
}

int32_t CZHSIPAdaptor::AcceptQeltoActionOODRefer(int32_t)
{
    return RefuseCallOperation("AcceptQeltoActionOODRefer", 1);
}

int32_t CZHSIPAdaptor::RenegotiateMedia(int32_t, int32_t, Utils::CMediaSession*, int32_t, int32_t)
{
    return RefuseCallOperation("RenegotiateMedia", 1);
}

int32_t CZHSIPAdaptor::MediaQuery(int32_t)
{
    return RefuseCallOperation("MediaQuery", 1);
}

int32_t CZHSIPAdaptor::InviteToLocalConference(int32_t, int32_t, Utils::CMediaSession*)
{
    return RefuseCallOperation("InviteToLocalConference", 1);
}

int32_t CZHSIPAdaptor::SendData(int32_t, const CStringW&, int32_t, int32_t&)
{
    return RefuseCallOperation("SendData", 1);
}

int32_t CZHSIPAdaptor::DenySession(int32_t, int32_t, const CStringW&)
{
    return RefuseCallOperation("DenySession", 1);
}

int32_t CZHSIPAdaptor::ClearLineAppearance(int32_t, const CStringW&)
{
    return RefuseCallOperation("ClearLineAppearance", 1);
}
