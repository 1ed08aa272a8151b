/*
 * Implements the signal interface without any signaling, so that a manager under test can be
 * driven and then questioned about what it asked for. Operations whose arguments matter copy them
 * into a vector or struct, and pass through Hit, which appends the name to `calls` and picks the
 * return value: the entry in `answers` if there is one, else `result`. Nothing is forwarded to the
 * adaptor; its own log fills when code calls the object that GetSipAdaptor hands out. Settings
 * such as `answers`, `nextLine` and `normalizeAddresses` must be in place before the call they are
 * to affect, and the logs are not cleared between calls.
 */
#pragma once
// A signal interface for the signaling managers' tests: every operation
// notes its name in `calls` (the ones tests read also their arguments) and
// answers `result`; InitializeSip answers `initializeResult`. It holds a
// fake adaptor (GetSipAdaptor), whose own `calls` record Activate,
// DeActivate and ClearDialogs; `adaptor` may be reset to test the case
// without one.
#include "FakeSipSignalAdaptor.h"

#include "manager/message/BaseMessage.h"
#include "manager/signal/ISignalInterface.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFakeSignalInterface : public ISignalInterface {
public:
    // The fallback for operations without an entry in `answers`. It is also what value-returning
    // queries give, so setting it to an error code changes GetTransportType and, while `nextLine`
    // is negative, the line from StartSession too.
    int32_t result = 0;
    // Kept apart from `result` so that a test can let initialization fail while the other
    // operations succeed, or the reverse.
    int32_t initializeResult = 0;
    std::vector<std::string> calls;
    // Owned here, while GetSipAdaptor gives out the bare pointer. Resetting or replacing it
    // destroys the old fake, so a pointer fetched earlier must not be used afterwards.
    std::unique_ptr<CFakeSipSignalAdaptor> adaptor = std::make_unique<CFakeSipSignalAdaptor>();

    // What the recorded operations were given.
    struct CInitializeArgs {
        // InitializeSip fills this struct by position, and its order is not that of the
        // parameters: the strings come first, then the flags, then the numbers. Five neighboring
        // strings would swap without a compile error, so a change of order here must be repeated
        // there.
        CStringW userName, password, userId, proxyServer, ha1Password;
        bool defer = false;
        bool peerToPeer = false;
        // The -1 defaults let a test tell "never initialized" from an argument of 0. A second
        // InitializeSip overwrites all fields, so only the latest call can be read.
        int32_t managerId = -1, transportType = -1, transportPort = -1, adaptorStartValue = -1;
    } initialized;
    std::vector<int32_t> deniedSubscriptions;
    struct CDeniedSession {
        int32_t sessionId;
        int32_t statusCode;
        CStringW reason;
    };
    std::vector<CDeniedSession> deniedSessions;
    std::vector<int> fastResponses; // type ids

    // Compares whole entries, so the bare operation name is needed, without arguments. Overloads
    // that share a name cannot be told apart here, and for the number or order of calls a test has
    // to read `calls` itself.
    bool Called(const std::string& name) const { return std::count(calls.begin(), calls.end(), name) > 0; }

    // --- registration manager ---------------------------------------------------
    // Per-operation answers, by operation name, in place of `result`; the
    // outputs of GetContactAddress and GetLocalAddress.
    std::map<std::string, int32_t> answers;
    CStringW contactAddress;
    CStringW localAddress;

    int32_t InitializeSip(const CStringW& userName, const CStringW& password, const CStringW& userId, bool defer,
                          int32_t managerId, const CStringW& proxyServer, int32_t transportType, int32_t transportPort,
                          bool peerToPeer, int32_t adaptorStartValue, const CStringW& ha1Password) override
    {
        Hit("InitializeSip");
        // The list follows the member order of CInitializeArgs, not the parameter order: `defer`
        // and `managerId`, for example, arrive before `proxyServer` but are stored after
        // `ha1Password`.
        initialized = {userName,   password,  userId,        proxyServer,   ha1Password,      defer,
                       peerToPeer, managerId, transportType, transportPort, adaptorStartValue};
        // The value from Hit is dropped above, so neither `result` nor an "InitializeSip" entry in
        // `answers` changes what the caller gets.
        return initializeResult;
    }
    int32_t Terminate() override { return Hit("Terminate"); }
    int32_t DenySubscription(int32_t sessionId) override
    {
        // The argument is noted whatever the answer will be, so a denial that a test makes fail is
        // still listed here.
        deniedSubscriptions.push_back(sessionId);
        return Hit("DenySubscription");
    }
    int32_t DenySession(int32_t sessionId, int32_t statusCode, const CStringW& reason) override
    {
        deniedSessions.push_back({sessionId, statusCode, reason});
        return Hit("DenySession");
    }
    void ProcessFastResponseEvent(const Msg::CBaseMessage& message) override
    {
        // Only the type id is kept, so nothing here depends on the message outliving the call.
        fastResponses.push_back(message.typeId);
        Hit("ProcessFastResponseEvent");
    }
    int32_t UnsupportedOperation(int32_t) override { return Hit("UnsupportedOperation"); }
    int32_t StartRegistration() override { return Hit("StartRegistration"); }
    int32_t StartUnregistration() override { return Hit("StartUnregistration"); }
    int32_t SendOptions(int32_t) override { return Hit("SendOptions"); }
    void GetSipAddressUser(CStringW&, CStringW) override { Hit("GetSipAddressUser"); }
    int32_t CancelLineReservation(int32_t) override { return Hit("CancelLineReservation"); }
    // The three string outputs are left as the caller passed them; only the return value can be
    // steered.
    int32_t GetLineDialogInfo(int32_t, CStringW&, CStringW&, CStringW&) override { return Hit("GetLineDialogInfo"); }
    int32_t AnswerCallSession(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, const CStringW&) override
    {
        return Hit("AnswerCallSession");
    }
    int32_t AnswerCallSession(const CStringW&, const CStringW&, int32_t, const CStringW&, const CStringW&,
                              const CStringW&, int32_t, const CStringW&, int32_t, Utils::CMediaSession*) override
    {
        // Logs the same name as the shorter overload, so the two also share one entry in
        // `answers`. The same holds for the pairs of CallRinging and RenegotiateMedia.
        return Hit("AnswerCallSession");
    }
    int32_t AcceptSubscriptionPending(int32_t, int32_t, bool) override { return Hit("AcceptSubscriptionPending"); }
    // The int32_t& output is not written, even when the answer is 0. A caller that reads it
    // afterwards sees its own initial value. SendPublish and SendData treat theirs the same way.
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
    int32_t InvokeZTLFeature(const CStringW&, int32_t) override { return Hit("InvokeZTLFeature"); }
    int32_t StartSCSession(const CStringW&) override { return Hit("StartSCSession"); }
    int32_t Discover() override { return Hit("Discover"); }
    void GetLocalAddress(Utils::CHostAddress& address) override
    {
        Hit("GetLocalAddress");
        // Built from the text in `localAddress` at the time of the call, so a test must set that
        // field first. GetServerAddress, by contrast, leaves its output untouched.
        address = Utils::CHostAddress(localAddress);
    }
    void GetServerAddress(Utils::CHostAddress&) override { Hit("GetServerAddress"); }
    void GetContactAddress(CStringW& contact) override
    {
        Hit("GetContactAddress");
        contact = contactAddress;
    }
    // The transport type reported is the ordinary answer: 0 by default, or the value under
    // "GetTransportType" in `answers` when a test needs a particular type without changing the
    // other operations.
    int32_t GetTransportType() override { return Hit("GetTransportType"); }
    int32_t ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent&) override
    {
        return Hit("ProcessRegistrationUpdate");
    }
    int32_t PostUnregistration() override { return Hit("PostUnregistration"); }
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
    int32_t CallUnhold(int32_t, int32_t, Utils::CMediaSession*, bool, const CStringW&, const CStringW&) override
    {
        return Hit("CallUnhold");
    }
    int32_t Refer(const SReferRequest&) override { return Hit("Refer"); }
    int32_t UnattendedTransfer(int32_t, const CStringW&) override { return Hit("UnattendedTransfer"); }
    int32_t Redirect(int32_t, const CStringW&) override { return Hit("Redirect"); }
    int32_t AttendedTransfer(int32_t, int32_t, bool) override { return Hit("AttendedTransfer"); }
    int32_t ReferFromRefer(int32_t) override { return Hit("ReferFromRefer"); }
    int32_t CallRinging(int32_t, Utils::CMediaSession*) override { return Hit("CallRinging"); }
    int32_t CallRinging(int32_t) override { return Hit("CallRinging"); }
    int32_t MediaAccept(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, int32_t) override
    {
        return Hit("MediaAccept");
    }
    int32_t MediaQuery(int32_t) override { return Hit("MediaQuery"); }
    int32_t AcceptUnattendedTransfer(const CStringW&, int32_t, int32_t, int32_t, Utils::CMediaSession*, int32_t,
                                     const CStringW&, const CStringW&) override
    {
        return Hit("AcceptUnattendedTransfer");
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
    int32_t AcceptRedirect(const CStringW&, int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("AcceptRedirect");
    }
    int32_t AcceptCallManagementScreening(const CStringW&, int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("AcceptCallManagementScreening");
    }
    int32_t RenegotiateMedia(int32_t, int32_t, int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("RenegotiateMedia");
    }
    int32_t RenegotiateMedia(int32_t, int32_t, int32_t, Utils::CMediaSession*, int32_t, int32_t) override
    {
        return Hit("RenegotiateMedia");
    }
    int32_t InviteToLocalConference(int32_t, int32_t, Utils::CMediaSession*) override
    {
        return Hit("InviteToLocalConference");
    }
    int32_t SetSessionObserver(int32_t, int32_t) override { return Hit("SetSessionObserver"); }
    int32_t SetCorrelatedSessionLineID(int32_t, int32_t) override { return Hit("SetCorrelatedSessionLineID"); }
    int32_t StopOutboundNetworkServices() override { return Hit("StopOutboundNetworkServices"); }
    void GetContactAddressForLine(CStringW&, int32_t) override { Hit("GetContactAddressForLine"); }
    // Leaves no entry in `calls`, and returns null once a test has reset `adaptor`.
    ISipSignalAdaptor* GetSipAdaptor() override { return adaptor.get(); }
    int32_t AcceptQeltoActionOODRefer(int32_t) override { return Hit("AcceptQeltoActionOODRefer"); }
    int32_t ClearLineAppearance(int32_t, const CStringW&) override { return Hit("ClearLineAppearance"); }

    // --- joining and instant messages: what these operations were given ---
    // NormalizeSipAddress drops the scheme and the parameters when
    // `normalizeAddresses` is set, else leaves the output alone.
    bool normalizeAddresses = false;
    void NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool) override
    {
        Hit("NormalizeSipAddress");
        // The call is already logged at this point, but the output keeps whatever the caller had
        // in it.
        if (!normalizeAddresses)
            return;
        normalized = address;
        // A colon counts as the end of a scheme only when the first "@" comes after it.
        // "sip:alice@host;transport=udp" has the colon at 3 and the "@" at 9, so Mid(4) leaves
        // "alice@host;transport=udp". In "alice@host:5060" the colon follows the "@" and the port
        // stays; "sip:host" has no "@", so Find gives -1 and the scheme stays.
        const int colon = normalized.Find(L':');
        if (colon >= 0 && normalized.Find(L'@') > colon)
            normalized = normalized.Mid(colon + 1);
        // Searched after the scheme is cut, because the position must fit the shortened text: in
        // "alice@host;transport=udp" it is 10, and Left(10) gives "alice@host". Everything from
        // the first semicolon on is dropped, even if that semicolon stands before the "@".
        const int parameters = normalized.Find(L';');
        if (parameters >= 0)
            normalized = normalized.Left(parameters);
    }
    // Filled by position in JoinCallSession, so members and initializer list must keep the same
    // order; most neighbors are strings and would swap silently. The unnamed number and the media
    // session of the call are not recorded.
    struct CJoinArgs {
        CStringW requestUri, toUri;
        int32_t line;
        CStringW callId, fromTag, toTag;
        int32_t lineAppearanceId;
        CStringW owner;
        int32_t keepMediaProcessor;
        CStringW headers, value;
    };
    std::vector<CJoinArgs> joins;
    int32_t JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t line, const CStringW& callId,
                            const CStringW& fromTag, const CStringW& toTag, int32_t lineAppearanceId,
                            const CStringW& owner, int32_t, Utils::CMediaSession*, int32_t keepMediaProcessor,
                            const CStringW& headers, const CStringW& value) override
    {
        joins.push_back({requestUri, toUri, line, callId, fromTag, toTag, lineAppearanceId, owner, keepMediaProcessor,
                         headers, value});
        return Hit("JoinCallSession");
    }
    // With `nextLine` 0 or more StartSession hands it out and counts up;
    // otherwise it answers as every operation does.
    int32_t nextLine = -1;
    std::vector<int32_t> endedLines;
    int32_t StartSession(bool) override
    {
        // Hit runs in both cases so that the call is logged. With `nextLine` at 5 the first call
        // returns 5 and the second 6, leaving 7 in the field; an "StartSession" entry in `answers`
        // is ignored meanwhile.
        const int32_t answer = Hit("StartSession");
        return nextLine >= 0 ? nextLine++ : answer;
    }
    int32_t EndSession(int32_t line, bool) override
    {
        // Lines are noted as given, in order and with repeats, and are not checked against those
        // StartSession handed out. A test can therefore detect a line ended twice.
        endedLines.push_back(line);
        return Hit("EndSession");
    }
    struct CSentMessage {
        CStringW body, remoteUser;
        int32_t line;
        bool pageMode, html;
    };
    std::vector<CSentMessage> sentMessages;
    int32_t SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t line, bool pageMode, bool html) override
    {
        // Keeps all five arguments, in the member order of CSentMessage; the two flags at the end
        // would swap without a compile error.
        sentMessages.push_back({body, remoteUser, line, pageMode, html});
        return Hit("SendMsg");
    }
    // --- end of the joining and instant messages' block ---
    // --- the session manager's built-in handlers: what SendData sent ---
    struct CSentData {
        int32_t line;
        CStringW body;
        int32_t contentKind;
    };
    std::vector<CSentData> sentData;
    int32_t SendData(int32_t line, const CStringW& body, int32_t contentKind, int32_t&) override
    {
        sentData.push_back({line, body, contentKind});
        return Hit("SendData");
    }
    // --- end of the built-in handlers' block ---
    // --- remote call control: the REFER lines accepted and the outcomes notified ---
    std::vector<int32_t> acceptedControlLines;
    struct CNotification {
        int32_t line;
        int32_t code;
        CStringW text;
    };
    std::vector<CNotification> notifications;
    int32_t AcceptControlRequest(int32_t line, int32_t, int32_t) override
    {
        // Keeps the line only; the other two numbers are not recorded.
        acceptedControlLines.push_back(line);
        return Hit("AcceptControlRequest");
    }
    int32_t NotifyController(int32_t line, int32_t code, const CStringW& text) override
    {
        notifications.push_back({line, code, text});
        return Hit("NotifyController");
    }
    // The headers that went with line appearance reservations and INVITEs.
    std::vector<CStringW> requestHeaders;
    int32_t ReserveLineAppearance(int32_t, const CStringW&, int32_t, int32_t, const CStringW& headers,
                                  const CStringW&) override
    {
        // StartCallSession appends to the same vector, so entries of reservations and calls are
        // mixed in call order. To match an entry to its operation, read it alongside `calls`.
        // Headers of holds and joins go to `holds` and `joins` instead.
        requestHeaders.push_back(headers);
        return Hit("ReserveLineAppearance");
    }
    int32_t StartCallSession(const CStringW&, int32_t, int32_t, Utils::CMediaSession*, bool, int32_t, int32_t, int32_t,
                             bool, const CStringW& headers, const CStringW&, int32_t) override
    {
        requestHeaders.push_back(headers);
        return Hit("StartCallSession");
    }
    // The hold reasons and headers of the holds sent.
    struct CHold {
        int32_t holdReason;
        CStringW headers;
    };
    std::vector<CHold> holds;
    int32_t CallHold(int32_t, int32_t, Utils::CMediaSession*, bool, int32_t holdReason, const CStringW& headers,
                     const CStringW&) override
    {
        // Just the reason and headers are kept: a test that needs to know which line was held
        // cannot learn it from here.
        holds.push_back({holdReason, headers});
        return Hit("CallHold");
    }
    // --- end of remote call control's block ---

private:
    // The common end of the logged operations. Void operations call it for the log entry alone and
    // ignore the value.
    int32_t Hit(const char* name)
    {
        calls.emplace_back(name);
        // Uses find rather than operator[], which would insert a 0 for an unknown name and so hide
        // `result` from then on. The key is the name as logged, so an entry present with value 0
        // still takes precedence over a nonzero `result`.
        const auto answer = answers.find(name);
        return answer != answers.end() ? answer->second : result;
    }
};
