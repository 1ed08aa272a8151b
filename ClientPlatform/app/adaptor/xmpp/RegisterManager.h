#pragma once
// Strophe::CRegisterManager: in-band registration ("jabber:iq:register"):
// the registration fields asked for after each sign-in, and the password
// change, which waits up to 5,000 ms for the server's answer to its own
// request. Only a result answering that request counts as a change; an
// error, a time-out, or a call on the loop thread (which could never see
// the answer) report failure.
//
// Threads: ChangePassword runs on the caller's thread; the answers arrive
// on the loop thread and are handed over under the manager's lock.
#include "adaptor/xmpp/ConnectionListeners.h"
#include "adaptor/xmpp/ManagerHost.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace Strophe {

constexpr const char* kRegisterNamespace = "jabber:iq:register";

class CRegisterManager : public IIqHandler, public IConnectionListener {
public:
    static constexpr int kAnswerWaitMs = 5000;

    // onLoopThread tells whether the caller is the loop thread.
    CRegisterManager(IManagerHost* host, std::function<bool()> onLoopThread);
    ~CRegisterManager() override = default;

    bool HandleIq(CIqStanza*) override { return false; }
    void OnConnected() override;
    void OnDisconnected(int, xmpp_stream_error_t*) override {}
    // The old password is not needed by the server.
    bool ChangePassword(const Utils::CStringA& oldPassword, const Utils::CStringA& newPassword,
                        int waitMs = kAnswerWaitMs);

    static int OnRegisterResponse(xmpp_conn_t* connection, xmpp_stanza_t* stanza, void* userData);

private:
    IManagerHost* m_host;
    std::function<bool()> m_onLoopThread;
    std::mutex m_lock;
    std::condition_variable m_answered;
    // The password change waiting for its answer, and that answer.
    Utils::CStringA m_pendingId;
    bool m_answerArrived = false;
    bool m_outcome = false;
};

} // namespace Strophe
