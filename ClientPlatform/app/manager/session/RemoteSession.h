#pragma once
// Control::CRemoteSession: a call that exists on another device but shows on
// one of this user's line appearances, as the dialog notifications describe
// it. Its id comes from the process-wide session counter.
//
// Control::CPreservedSession and Control::CPreservedSessionList: dialogs of
// local calls seen on the network, kept so that a call ended here while
// still alive there can be released later with an on-hook request. The
// signaling manager keeps the list; the session and remote session managers
// share it.
#include "core/base/StringW.h"
#include "manager/presence/events/DialogStateEvent.h"
#include "manager/session/SessionState.h"
#include "manager/signal/ManagerPorts.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Control {

class CRemoteSession : public IRemoteSession {
public:
    // Takes the next session id; the ring mode follows the dialog's alerting.
    explicit CRemoteSession(const SipEvents::CDialogInfo& dialog);
    ~CRemoteSession() override = default;

    // --- IRemoteSession ---------------------------------------------------------
    int32_t GetSessionId() const override { return m_sessionId; }
    SRemoteDialog GetDialog() const override;
    // The ring state is a call state: inactive, incoming ringing or active.
    int32_t GetRingState() const override { return m_ringState; }
    void SetRingState(int32_t state) override { m_ringState = state; }
    int32_t GetRingMode() const override { return m_ringMode; }
    int32_t GetToneId() const override { return m_toneId; }
    void SetToneId(int32_t toneId) override { m_toneId = toneId; }

    void SetRingMode(int32_t mode) override { m_ringMode = mode; }
    const SipEvents::CDialogInfo& GetDialogInfo() const { return m_dialog; }
    // Replaces the dialog and looks the remote party up in the contacts again.
    void SetDialogInfo(const SipEvents::CDialogInfo& dialog);
    int32_t GetContactId() const { return m_contactId; }
    const Utils::CStringW& GetRemoteIdentity() const { return m_dialog.remote.identity; }
    // The contact's name when one was found, else the dialog's display name.
    Utils::CStringW GetDisplayName() const;
    bool IsIncoming() const { return m_dialog.direction == SipEvents::CDialogInfo::DIRECTION_RECIPIENT; }
    bool IsRinging() const { return IsIncoming() && m_dialog.state == SipEvents::CDialogInfo::STATE_EARLY; }

    // The ring mode of a dialog's alerting: external 1, priority 3,
    // intercom 5, no ring 8, anything else 0.
    static int32_t RingModeOfAlerting(int32_t alerting);

private:
    void UpdateContact();

    SipEvents::CDialogInfo m_dialog;
    const int32_t m_sessionId;
    int32_t m_toneId = 0;
    int32_t m_contactId = -1;
    Utils::CStringW m_contactName;
    int32_t m_ringMode;
    int32_t m_ringState = CSessionState::Inactive;
};

class CPreservedSession {
public:
    explicit CPreservedSession(const SipEvents::CDialogInfo& dialog) : m_dialog(dialog) {}

    bool IsPreserved() const { return m_bPreserved; }
    void SetPreserved(bool preserved) { m_bPreserved = preserved; }
    const SipEvents::CDialogInfo& GetDialog() const { return m_dialog; }

private:
    bool m_bPreserved = false;
    SipEvents::CDialogInfo m_dialog;
};

class CPreservedSessionList {
public:
    void Add(std::unique_ptr<CPreservedSession> session) { m_sessions.push_back(std::move(session)); }
    // Removes and destroys every entry whose dialog has the id; the number removed.
    size_t RemoveByDialogId(const Utils::CStringW& dialogId);
    const std::vector<std::unique_ptr<CPreservedSession>>& GetSessions() const { return m_sessions; }
    size_t GetCount() const { return m_sessions.size(); }
    // Destroys every entry.
    void Clear() { m_sessions.clear(); }

private:
    std::vector<std::unique_ptr<CPreservedSession>> m_sessions;
};

} // namespace Control
