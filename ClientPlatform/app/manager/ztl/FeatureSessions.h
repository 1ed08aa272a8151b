#pragma once
// Control::IFeatureSessions: what the feature manager asks of the session
// manager for the features that place a call (pick-up, intercom, park and
// unpark, priority and whisper calls, team buttons) or act on a call
// (features tracked per session, supervisor assist, session properties).
// CSessionFeatureSessions answers it from the real session manager and its
// session list; tests give a fake.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "message/URLData.h"

#include <cstdint>

namespace Control {

class CCallSessionBase;
class CSessionList;
class CSessionManager;

class IFeatureSessions {
public:
    virtual ~IFeatureSessions() = default;
    // The next free local call appearance, or -1.
    virtual int32_t GetNextAvailableLocalCallAppearanceID() = 0;
    virtual bool IsOutboundCallInProgress() = 0;
    // Starts a call to the remote address with the request URI, marks it
    // with the property (name = value) and announces it, as an incoming
    // call when it picks a ringing call up. Result code; the call's
    // user-agent line in `line`, -1 when no session was made.
    virtual int32_t StartFeatureCall(const Utils::CStringW& remote, const Utils::CStringW& requestUri,
                                     const Utils::CStringW& property, const Utils::CStringW& value, bool pickup,
                                     int32_t& line) = 0;
    // Ends the call session that carries the property; false when none does.
    virtual bool EndSessionWithProperty(const Utils::CStringW& property) = 0;
    // Ends the call that an automatic callback takes over: the first call
    // being set up (starting or ringing out), else the first that failed
    // busy (486), else the first that could not start; false when there is
    // none.
    virtual bool EndCallbackSession() = 0;
    // A call marked for supervisor assist and its assist target.
    virtual bool FindSupervisorAssistCall(Utils::CStringW& target) = 0;
    // The dialog id of the active call; empty when none.
    virtual Utils::CStringW GetActiveDialogId() = 0;
    // The active call session, else the call of the current conference:
    // its user-agent line and dialog id; false when there is neither.
    virtual bool FindFeatureSession(int32_t& line, Utils::CStringW& dialogId) = 0;
    // Sets the property on the active call session (state "on") or removes
    // it (any other state) and reports the session changed; false without
    // an active call session.
    virtual bool UpdateActiveSessionProperty(const Utils::CStringW& name, const Utils::CStringW& state) = 0;
    // The same for the call session whose dialog has the call id, else the
    // host call of the conference with it; false when none has.
    virtual bool UpdateSessionPropertyByCallId(const Utils::CStringW& callId, const Utils::CStringW& name,
                                               const Utils::CStringW& state) = 0;
    // Whether a call session or a conference's host call carries the
    // property.
    virtual bool HasSessionWithProperty(const Utils::CStringW& name) = 0;
    // The remote address of the first call session that is being set up
    // (starting or ringing out, states 5 and 7); empty when there is none.
    virtual Utils::CStringW GetSettingUpCallRemote() = 0;
    // A call in progress: an active call, a conference or a call in a busy
    // state.
    virtual bool IsBusy() = 0;
    // Any call session under way (started, ringing, connected or held).
    virtual bool IsSessionInProgress() = 0;
    // The call server joined the parties to the call of the dialog without
    // a hold: the call's conference takes them in, or a conference is made
    // around the call.
    virtual void NoHoldConferenceEstablished(const Utils::CStringW& dialogId,
                                             const Utils::CArray<Msg::CURLData>& parties) = 0;
};

class CSessionFeatureSessions : public IFeatureSessions {
public:
    CSessionFeatureSessions(CSessionManager& sessions, CSessionList* list) : m_sessions(sessions), m_pList(list) {}

    int32_t GetNextAvailableLocalCallAppearanceID() override;
    bool IsOutboundCallInProgress() override;
    int32_t StartFeatureCall(const Utils::CStringW& remote, const Utils::CStringW& requestUri,
                             const Utils::CStringW& property, const Utils::CStringW& value, bool pickup,
                             int32_t& line) override;
    bool EndSessionWithProperty(const Utils::CStringW& property) override;
    bool EndCallbackSession() override;
    bool FindSupervisorAssistCall(Utils::CStringW& target) override;
    Utils::CStringW GetActiveDialogId() override;
    bool FindFeatureSession(int32_t& line, Utils::CStringW& dialogId) override;
    bool UpdateActiveSessionProperty(const Utils::CStringW& name, const Utils::CStringW& state) override;
    bool UpdateSessionPropertyByCallId(const Utils::CStringW& callId, const Utils::CStringW& name,
                                       const Utils::CStringW& state) override;
    bool HasSessionWithProperty(const Utils::CStringW& name) override;
    Utils::CStringW GetSettingUpCallRemote() override;
    bool IsBusy() override;
    bool IsSessionInProgress() override;
    void NoHoldConferenceEstablished(const Utils::CStringW& dialogId,
                                     const Utils::CArray<Msg::CURLData>& parties) override;

private:
    // Sets ("on") or removes the property and reports the session changed;
    // false without a session.
    bool UpdateProperty(CCallSessionBase* session, const Utils::CStringW& name, const Utils::CStringW& state);

    CSessionManager& m_sessions;
    CSessionList* const m_pList;
};

} // namespace Control
