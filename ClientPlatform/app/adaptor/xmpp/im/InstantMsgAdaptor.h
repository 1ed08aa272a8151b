/*
 * Defines the contract between the IM manager and the code that carries its messages. Requests go
 * down through IInstantMsgAdaptor and are answered by an int that says whether the request was
 * taken. What becomes of it is reported through IInstantMsgClientObserver, so an observer has to
 * be attached before a request if it is to see the outcome. Texts cross this boundary as wide
 * strings, and sessions are named by their id.
 */
#pragma once
// The instant-message adaptor as the core's IM manager uses it
// (InstantMsg::IInstantMsgAdaptor) and the callbacks through which it
// reports back (InstantMsg::IInstantMsgClientObserver). Results are 0 for
// success, 1 for a failure and 19 while not signed in.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/InstantMessageRecords.h"

namespace SipEvents {
class CRichPresenceEvent;
}

namespace InstantMsg {

// The session states of the records: active, composing, paused, gone.
enum etIMSessionState { IMSessionStateActive = 1, IMSessionStateComposing, IMSessionStatePaused, IMSessionStateGone };
// OnLogout's statuses.
enum etIMLogoutStatus { IMLogoutConnectionFailed = 1, IMLogoutAuthorizationFailed = 2, IMLogoutConflict = 4 };
constexpr int kIMResultFailed = 1;
constexpr int kIMResultNotRegistered = 19;

// CXMPPAdaptor calls these with its observer lock held, so a slow callback holds up the other
// observers and any thread that wants the contact list.
class IInstantMsgClientObserver {
public:
    virtual ~IInstantMsgClientObserver() = default;
    virtual void OnSessionStateChanged(const Utils::CStringW& user, const Utils::CStringW& sessionId, int state) = 0;
    // The flag is false for a message sent under the own JID, for example from another device of
    // the same user.
    virtual void OnInstantMessage(bool incoming, const CInstantMessage& message) = 0;
    virtual void OnError(int code, const Utils::CStringW& text) = 0;
    // Carries the whole list, not a change to the previous one.
    virtual void OnContactListReceived(const Utils::CArray<CInstantMessageContact>& contacts) = 0;
    virtual void OnSessionCreated(bool incoming, const CInstantMessageSession& session) = 0;
    virtual void OnParticipantsUpdated(const Utils::CStringW& sessionId,
                                       const Utils::CArray<Utils::CStringW>& participants) = 0;
    virtual void OnSessionEnded(const CInstantMessageSession& session) = 0;
    virtual void OnPresenceUpdated(const SipEvents::CRichPresenceEvent& event) = 0;
    virtual void OnSubscriptionRequest(const Utils::CStringW& id) = 0;
    virtual void OnUnsubscriptionRequest(const Utils::CStringW& id) = 0;
    virtual void OnLoginCompleted(bool ok, const Utils::CStringW& ownId) = 0;
    // Also reports a sign-in that failed, since a connection may end before OnLoginCompleted was
    // called.
    virtual void OnLogout(int status) = 0;
};

class IInstantMsgClientObservable {
public:
    virtual ~IInstantMsgClientObservable() = default;
    // The pointer is kept but not owned: the observer must stay alive until it is detached.
    virtual void AttachObserver(IInstantMsgClientObserver* observer) = 0;
    virtual void DetachObserver(IInstantMsgClientObserver* observer) = 0;
};

class IInstantMsgAdaptor : public IInstantMsgClientObservable {
public:
    // A result of 0 means that the sign-in was started or is already under way or done;
    // OnLoginCompleted or OnLogout tells how it ended.
    virtual int Login(const Utils::CStringW& server, const Utils::CStringW& user, const Utils::CStringW& password) = 0;
    virtual int Logout() = 0;
    virtual int AddContact(const CInstantMessageContact& contact) = 0;
    virtual int RemoveContact(const CInstantMessageContact& contact) = 0;
    virtual Utils::CArray<CInstantMessageContact> GetContactList() = 0;
    virtual int CreateSession(const Utils::CStringW& peer) = 0;
    virtual int EndSession(const Utils::CStringW& sessionId, const Utils::CStringW& peer) = 0;
    virtual int AddParticipants(const Utils::CStringW& sessionId, const Utils::CArray<Utils::CStringW>& ids) = 0;
    virtual int SendMessage(const Utils::CStringW& sessionId, const Utils::CStringW& body,
                            const Utils::CStringW& formattedBody) = 0;
    virtual int SendSessionStateChange(const Utils::CStringW& sessionId, int state) = 0;
    virtual int PublishPresence(const SipEvents::CRichPresenceEvent& event) = 0;
    virtual int AnswerSubscriptionRequest(const Utils::CStringW& id, int accept) = 0;
    virtual int AnswerUnsubscriptionRequest(const Utils::CStringW& id, int flag) = 0;
    virtual int ChangePassword(const Utils::CStringW& oldPassword, const Utils::CStringW& newPassword) = 0;
};

} // namespace InstantMsg
