/*
 * Implements the signal adaptor with a log and canned answers, and sends nothing. Operations pass
 * through one private helper that appends a string to `calls` and returns `result`; unlike the
 * fake signal interface, there are no answers per operation name. Most entries are bare names, but
 * a few spell out arguments or tell overloads apart, so a test must compare with the exact string.
 * Address queries write fixed values whatever they are asked, while several other output
 * parameters are left untouched. CFakeSignalInterface owns one of these and exposes it without
 * calling it.
 */
#pragma once
// A signal adaptor for the signal interface's tests: every operation notes
// its name (and, where a test reads them, its arguments) and answers
// `result`; Initialize answers `initializeResult`.
#include "adaptor/signal/zhsip/SipSignalAdaptor.h"

#include <string>
#include <vector>

class CFakeSipSignalAdaptor : public ISipSignalAdaptor {
public:
    // Shared by queries and commands alike: setting it to an error code also changes what
    // StartSession, GetTransportType and GetAdaptorId return.
    int32_t result = 0;
    int32_t initializeResult = 0;
    // Stays -1 until Initialize is called, so a start value of 0 can be told from no call; a later
    // Initialize overwrites it.
    int32_t initializedWith = -1;
    std::vector<std::string> calls;

    int32_t Discover() override { return Hit("Discover"); }
    int32_t StartRegistration() override { return Hit("StartRegistration"); }
    int32_t StartUnregistration() override { return Hit("StartUnregistration"); }
    int32_t SendOptions(int32_t) override { return Hit("SendOptions"); }
    void Activate() override { Hit("Activate"); }
    void DeActivate() override { Hit("DeActivate"); }
    void ClearDialogs() override { Hit("ClearDialogs"); }
    int32_t Initialize(int32_t startValue) override
    {
        Hit("Initialize");
        initializedWith = startValue;
        // Returned instead of the value from Hit, so `result` has no influence on initialization.
        // The start value is stored even when this answer stands for a failure.
        return initializeResult;
    }
    int32_t Terminate() override
    {
        Hit("Terminate");
        // Answers 0 even when `result` is set to something else, so a test that makes the other
        // operations fail does not make the shutdown fail with them.
        return 0;
    }
    // Gives the same number on every call as long as `result` is unchanged; there is no counter
    // like `nextLine` in the fake signal interface.
    int32_t StartSession(bool) override { return Hit("StartSession"); }
    int32_t ReserveLineAppearance(int32_t, const CStringW&, int32_t, int32_t, const CStringW&, const CStringW&) override
    {
        return Hit("ReserveLineAppearance");
    }
    int32_t CancelLineReservation(int32_t) override { return Hit("CancelLineReservation"); }
    // The three string outputs are not written, so the caller keeps what it passed in.
    int32_t GetLineDialogInfo(int32_t, CStringW&, CStringW&, CStringW&) override { return Hit("GetLineDialogInfo"); }
    int32_t StartCallSession(const CStringW&, int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, int32_t, int32_t,
                             bool, const CStringW&, const CStringW&, int32_t) override
    {
        return Hit("StartCallSession");
    }
    int32_t EndSession(int32_t, bool) override { return Hit("EndSession"); }
    int32_t SetSessionObserver(int32_t, int32_t) override { return Hit("SetSessionObserver"); }
    int32_t SetCorrelatedSessionLineID(int32_t, int32_t) override { return Hit("SetCorrelatedSessionLineID"); }
    int32_t AcceptControlRequest(int32_t, int32_t, int32_t) override { return Hit("AcceptControlRequest"); }
    int32_t NotifyController(int32_t, int32_t, const CStringW&) override { return Hit("NotifyController"); }
    int32_t CallHold(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, const CStringW&, const CStringW&) override
    {
        return Hit("CallHold");
    }
    int32_t CallUnhold(int32_t, int32_t, Utils::CMediaSession*, bool, const CStringW&, const CStringW&) override
    {
        return Hit("CallUnhold");
    }
    int32_t AnswerCallSession(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, const CStringW&) override
    {
        return Hit("AnswerCallSession");
    }
    void GetLocalAddress(Utils::CHostAddress& address) override
    {
        Hit("GetLocalAddress");
        address = Utils::CHostAddress(L"192.0.2.7", 0);
    }
    void GetServerAddress(Utils::CHostAddress& address) override
    {
        Hit("GetServerAddress");
        address = Utils::CHostAddress(L"192.0.2.8", 5060);
    }
    void GetSipAddressUser(CStringW& user, const CStringW&) override
    {
        Hit("GetSipAddressUser");
        // Overwrites the output with the same user for any address; the second argument is not
        // looked at, so a test learns that the call was made but not with what.
        user = L"alice";
    }
    void NormalizeSipAddress(CStringW& normalized, const CStringW&, bool) override
    {
        Hit("NormalizeSipAddress");
        // A constant, not a cut-down form of the input: even an empty address yields "alice@host".
        // This lets a test recognize text that came through the adaptor.
        normalized = L"alice@host";
    }
    int32_t JoinCallSession(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&,
                            const CStringW&, int32_t, const CStringW&, int32_t, Utils::CMediaSession*, int32_t,
                            const CStringW&, const CStringW&) override
    {
        return Hit("JoinCallSession");
    }
    int32_t AnswerCallSession(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&,
                              const CStringW&, int32_t, const CStringW&, int32_t, Utils::CMediaSession*) override
    {
        // The entry differs from the operation's name so that a test can see which of the two
        // AnswerCallSession overloads was reached; the shorter one logs "AnswerCallSession".
        return Hit("AnswerCallSessionReplacing");
    }
    int32_t AcceptSubscriptionPending(int32_t, int32_t, bool) override { return Hit("AcceptSubscriptionPending"); }
    int32_t DenySubscription(int32_t) override { return Hit("DenySubscription"); }
    // The int32_t& output is left alone, as it is in SendPublish and SendData, so a caller must
    // not expect an id from this fake.
    int32_t StartSubscription(const CStringW&, const CStringW&, int32_t, int32_t&, const CStringW&, const CStringW&,
                              const CStringW&) override
    {
        return Hit("StartSubscription");
    }
    int32_t StartUnsubscription(const CStringW&, const CStringW&, int32_t) override
    {
        return Hit("StartUnsubscription");
    }
    int32_t RefreshSubscription(const CStringW&, const CStringW&, int32_t, int32_t) override
    {
        return Hit("RefreshSubscription");
    }
    int32_t CancelPresenceSubscription(int32_t) override { return Hit("CancelPresenceSubscription"); }
    int32_t DestroyLine(int32_t) override { return Hit("DestroyLine"); }
    int32_t SendPresenceNotification(int32_t, int32_t, const CStringW&, const CStringW&, int32_t) override
    {
        return Hit("SendPresenceNotification");
    }
    int32_t SendPublish(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&, int32_t&,
                        int32_t) override
    {
        return Hit("SendPublish");
    }
    int32_t InvokeZTLFeature(const CStringW&, int32_t) override { return Hit("InvokeZTLFeature"); }
    int32_t StartSCSession(const CStringW&) override { return Hit("StartSCSession"); }
    int32_t SendMsg(const CStringW&, const CStringW&, int32_t, bool, bool) override { return Hit("SendMsg"); }
    int32_t UnattendedTransfer(int32_t, const CStringW&) override { return Hit("UnattendedTransfer"); }
    int32_t Redirect(int32_t, const CStringW&) override { return Hit("Redirect"); }
    int32_t AttendedTransfer(int32_t first, int32_t second, bool join) override
    {
        return Hit("AttendedTransfer(" + std::to_string(first) + "," + std::to_string(second) + "," +
                   std::to_string(join) + ")");
    }
    int32_t ReferFromRefer(int32_t) override { return Hit("ReferFromRefer"); }
    // The overload decides the entry, not the pointer: a null media session passed here is still
    // logged as "CallRingingWithMedia".
    int32_t CallRinging(int32_t, Utils::CMediaSession*) override { return Hit("CallRingingWithMedia"); }
    int32_t CallRinging(int32_t) override { return Hit("CallRinging"); }
    int32_t Refer(const SReferRequest&) override { return Hit("Refer"); }
    int32_t MediaAccept(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, int32_t) override
    {
        return Hit("MediaAccept");
    }
    void GetContactAddress(CStringW& contact) override
    {
        Hit("GetContactAddress");
        contact = L"alice@192.0.2.7";
    }
    int32_t GetTransportType() override { return Hit("GetTransportType"); }
    int32_t AcceptUnattendedTransfer(const CStringW&, int32_t, int32_t, int32_t, Utils::CMediaSession*, int32_t,
                                     const CStringW&, const CStringW&) override
    {
        return Hit("AcceptUnattendedTransfer");
    }
    int32_t AcceptRedirect(const CStringW&, int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("AcceptRedirect");
    }
    int32_t AcceptAttendedTransfer(const CStringW&, int32_t, int32_t, const CStringW&, int32_t, Utils::CMediaSession*,
                                   bool, int32_t, int32_t, const CStringW&, const CStringW&, bool) override
    {
        return Hit("AcceptAttendedTransfer");
    }
    int32_t AcceptOODAttendedTransfer(const CStringW&, int32_t, int32_t, const CStringW&, int32_t,
                                      Utils::CMediaSession*) override
    {
        return Hit("AcceptOODAttendedTransfer");
    }
    int32_t AcceptCallManagementScreening(const CStringW&, int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("AcceptCallManagementScreening");
    }
    int32_t AcceptQeltoActionOODRefer(int32_t) override { return Hit("AcceptQeltoActionOODRefer"); }
    int32_t RenegotiateMedia(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, int32_t firstValue,
                             int32_t secondValue) override
    {
        return Hit("RenegotiateMedia(" + std::to_string(lineId) + "," + std::to_string(bandwidth) + "," +
                   (mediaSession ? "media" : "null") + "," + std::to_string(firstValue) + "," +
                   std::to_string(secondValue) + ")");
    }
    int32_t MediaQuery(int32_t) override { return Hit("MediaQuery"); }
    int32_t InviteToLocalConference(int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("InviteToLocalConference");
    }
    int32_t SendData(int32_t, const CStringW&, int32_t, int32_t&) override { return Hit("SendData"); }
    int32_t DenySession(int32_t, int32_t, const CStringW&) override { return Hit("DenySession"); }
    int32_t ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent&) override
    {
        return Hit("ProcessRegistrationUpdate");
    }
    int32_t PostUnregistration() override { return Hit("PostUnregistration"); }
    // Only logs the call; the version text stays as the caller had it.
    void GetUserAgentVersion(CStringW&) override { Hit("GetUserAgentVersion"); }
    int32_t GetAdaptorId() override { return Hit("GetAdaptorId"); }
    int32_t StopOutboundNetworkServices() override { return Hit("StopOutboundNetworkServices"); }
    void ProcessFastResponseEvent(const Msg::CBaseMessage&) override { Hit("ProcessFastResponseEvent"); }
    int32_t ClearLineAppearance(int32_t, const CStringW&) override { return Hit("ClearLineAppearance"); }
    void GetContactAddressForLine(CStringW& contact, int32_t) override
    {
        Hit("GetContactAddressForLine");
        // The same text as GetContactAddress gives, for any line. Only the entry in `calls` shows
        // which of the two was asked, and the line number is not recorded.
        contact = L"alice@192.0.2.7";
    }

private:
    // Takes a std::string, so that callers can pass a text built from arguments as well as a
    // literal. The text is only logged and does not influence the answer.
    int32_t Hit(const std::string& call)
    {
        calls.push_back(call);
        return result;
    }
};
