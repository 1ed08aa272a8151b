#pragma once
// Control::CConferenceFactory: decides which conference the station builds
// when the user starts one, and builds it. Outside the ZTL environment it
// is the conference the station mixes itself; on a call server with the
// ZTL feature set the factory address (638) asks for a server conference,
// the conference server (632) for a meet-me conference, else the call
// server's own conference (CZTLConferenceSession), which is also what a
// failed meet-me attempt falls back to. The CCMP kinds are not built yet:
// their decision is logged, the factory address's conference is mixed
// locally instead, and a call whose far end asks for one of them is not
// promoted.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/DialingRecords.h"
#include "manager/session/SessionNeighbours.h"

namespace Control {

class IConferenceSessionObserver;
class ISessionObserver;
class ISessionHelper;

class CConferenceFactory : public IConferenceFactory {
public:
    CConferenceFactory(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                       ISessionHelper* sessionHelper, const Utils::CStringW& homeDomain);

    void SetCCMPAdaptor(ICCMPAdaptor* adaptor) override { m_ccmpAdaptor = adaptor; }
    // The station works with the call server's ZTL feature set.
    void SetQeltoEnvironment(bool ztl) override { m_ztlEnvironment = ztl; }
    void SetConferenceResourceAvailable(bool available) override { m_resourceAvailable = available; }
    CBaseConferenceSession* CreateRedirectSuccessor(CBaseConferenceSession&, const Msg::CSignalBaseEvent&) override
    {
        return nullptr;
    }
    void End() override {}
    void SetUserIdentities(const Utils::CArray<CUserIdentity>& identities) override { m_identities = identities; }
    // Always 0; the conference (not started) or none in the out argument.
    int32_t CreateOutgoingConference(int32_t mediaType, int32_t lineAppearanceId, CBaseConferenceSession*& conference,
                                     const Utils::CStringW& scheme) override;
    // A conference around a call whose far end is a focus: the call
    // server's own conference unless the focus information names a CCMP
    // conference; none for those (not built) and without a call.
    CBaseConferenceSession* PromoteSessionToConference(CCallSession* session,
                                                       const Msg::CSignalSessionEvent& focusEvent,
                                                       const Utils::CStringW& scheme, int32_t lineAppearanceId,
                                                       int32_t currentConferenceId) override;
    CBaseConferenceSession* CreateKWConferenceSession(ICCMPAdaptor*, CCallSession*, const CConferenceResource&,
                                                      const Utils::CStringW&, const Utils::CStringW&,
                                                      const Utils::CStringW&,
                                                      const Utils::CArray<CUserIdentity>&) override
    {
        return nullptr;
    }
    CBaseConferenceSession* CreateWJPConferenceSession(const CConference& record, CCallSession* activeCall) override;

    const Utils::CArray<CUserIdentity>& GetIdentities() const { return m_identities; }

private:
    CBaseConferenceSession* CreateLocalConference(int32_t lineAppearanceId) const;
    // The meet-me conference on the conference server: none, as there is
    // no CCMP client over HTTP.
    CBaseConferenceSession* CreateOutgoingKWConference() const;

    IConferenceSessionObserver* m_conferenceObserver;
    ISessionObserver* m_sessionObserver;
    ISessionHelper* m_sessionHelper;
    Utils::CStringW m_homeDomain;
    Utils::CArray<CUserIdentity> m_identities;
    ICCMPAdaptor* m_ccmpAdaptor = nullptr;
    bool m_resourceAvailable = false;
    bool m_ztlEnvironment = false;
};

} // namespace Control
