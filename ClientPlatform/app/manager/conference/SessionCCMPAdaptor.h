#pragma once
// Control::CSessionCCMPAdaptor: the session manager's CCMP adaptor, the
// conference-control requests of its server conferences inside SIP INFO
// (with the fall-back of one-user requests to HTTP). It hands the adaptor
// only the INFO answers and sequence-number changes of its own requests,
// so that other INFOs of a call (DTMF, say) pass it by. Runs on the
// session manager's thread.
#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "manager/session/SessionNeighbours.h"

namespace Control {

class CSessionCCMPAdaptor : public ICCMPAdaptor {
public:
    explicit CSessionCCMPAdaptor(ISignalInterface* signalInterface) : m_adaptor(signalInterface) {}

    // The user's SIP account for the requests, and the HTTP side from the
    // configuration when it has one; false without an account.
    bool Initialize(const Utils::CStringW& account, const Utils::CStringW& password) override;
    void OnSignalEvent(const Msg::CSignalBaseEvent& event) override;
    CCMP::CBaseCCMPAdaptor* GetConferenceControl() override { return &m_adaptor; }

private:
    CCMP::CCCMPAdaptor m_adaptor;
};

} // namespace Control
