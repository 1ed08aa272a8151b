#pragma once
// Control::CPoolConferenceResources: the conference resources a session
// manager is given (CConferenceResources), over the pool of the KW
// conference server (IConferenceResourceHelper): whether a conference is
// free, the give-back of an ended conference's resource by its id, and the
// pool's HTTP side of CCMP for the meet-me conferences built around a call.
// Runs on the session manager's thread; the pool takes its own lock.
#include "manager/conference/ConferenceResourceHelper.h"
#include "manager/session/SessionNeighbours.h"

namespace Control {

class CPoolConferenceResources : public CConferenceResources {
public:
    explicit CPoolConferenceResources(IConferenceResourceHelper* pool) : m_pool(pool), m_ccmp(pool) {}

    bool IsConferenceResourceAvailable() const override;
    void SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceURI) override;
    ICCMPAdaptor* GetCCMPAdaptor() override { return &m_ccmp; }

private:
    // The pool's adaptor as the session manager's CCMP adaptor: it is set
    // up by the pool and answers over HTTP, so it takes no account and no
    // signal events here.
    class CPoolCCMP : public ICCMPAdaptor {
    public:
        explicit CPoolCCMP(IConferenceResourceHelper* pool) : m_pool(pool) {}
        bool Initialize(const Utils::CStringW&, const Utils::CStringW&) override { return true; }
        void OnSignalEvent(const Msg::CSignalBaseEvent&) override {}
        CCMP::CBaseCCMPAdaptor* GetConferenceControl() override;

    private:
        IConferenceResourceHelper* m_pool;
    };

    IConferenceResourceHelper* m_pool;
    CPoolCCMP m_ccmp;
};

} // namespace Control
