#pragma once
// Control::CConferenceFactory: decides which conference the station builds
// when the user starts one, and builds it. Outside the ZTL environment it
// is the conference the station mixes itself; on a call server with the
// ZTL feature set the factory address (638) asks for a server conference,
// the conference server (632) for a meet-me conference on a resource of
// the pool, else the call server's own conference (CZTLConferenceSession), which is
// also what a failed meet-me attempt falls back to. A generic server
// conference whose focus call is redirected becomes a ZTL-2 conference.
// The server kinds' builders: ConferenceFactoryAdvanced.cpp.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/DialingRecords.h"
#include "manager/conference/AdvancedConferenceSession.h"
#include "manager/session/SessionNeighbours.h"

namespace Control {

class CAdvancedConferenceSession;
class IConferenceResourceHelper;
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
    // The pool and its HTTP side of CCMP; null when gone.
    // Test seam: the HTTP side is the pool's own adaptor unless set;
    // manager_conference_tests (AdvancedConferenceFactoryTest) give their
    // own.
    void SetCCMPOverHTTPAdaptor(CCMP::CBaseCCMPAdaptor* adaptor) { m_ccmpOverHttp = adaptor; }
    void SetConferenceResourceHelper(IConferenceResourceHelper* helper) { m_resourceHelper = helper; }
    // The server conferences' timers and merge and split helpers run on it.
    void SetListenerId(int listenerId) override { m_listenerId = listenerId; }
    // The ZTL-2 conference a generic one becomes when its focus call is
    // redirected to the conference's URI (started), or none.
    CBaseConferenceSession* CreateRedirectSuccessor(CBaseConferenceSession& conference,
                                                    const Msg::CSignalBaseEvent& redirect) override;
    void End() override {}
    void SetUserIdentities(const Utils::CArray<CUserIdentity>& identities) override { m_identities = identities; }
    // Always 0; the conference (not started) or none in the out argument.
    int32_t CreateOutgoingConference(int32_t mediaType, int32_t lineAppearanceId, CBaseConferenceSession*& conference,
                                     const Utils::CStringW& scheme) override;
    // A conference around a call whose far end is a focus: the call
    // server's own conference unless the focus information names a CCMP
    // conference (the TRQS kind for a conference URI, the KW kind for a
    // meet-me code; none without a call).
    CBaseConferenceSession* PromoteSessionToConference(CCallSession* session,
                                                       const Msg::CSignalSessionEvent& focusEvent,
                                                       const Utils::CStringW& scheme, int32_t lineAppearanceId,
                                                       int32_t currentConferenceId) override;
    CBaseConferenceSession* CreateKWConferenceSession(ICCMPAdaptor* adaptor, CCallSession* session,
                                                      const CConferenceResource& resource,
                                                      const Utils::CStringW& sipDomain, const Utils::CStringW& scheme,
                                                      const Utils::CStringW& userIdentity,
                                                      const Utils::CArray<CUserIdentity>& identities) override;
    // false with the KW conference on the next free resource of the pool;
    // true (none built) without the pool, its adaptor or a free resource.
    bool CreateOutgoingKWConference(int32_t mediaType, int32_t lineAppearanceId, CBaseConferenceSession*& conference,
                                    const Utils::CStringW& scheme);
    // The conferences around a call that reached a conference server; none
    // without a CCMP adaptor.
    CBaseConferenceSession* CreateTRQSConference(const Utils::CStringW& conferenceURI, CCallSession* call,
                                                 const Utils::CStringW& scheme, int32_t conferenceId,
                                                 int32_t lineAppearanceId);
    CBaseConferenceSession* CreateZTLIIConference(const Utils::CStringW& conferenceURI, CCallSession* call,
                                                  const Utils::CStringW& scheme, int32_t conferenceId,
                                                  int32_t lineAppearanceId);
    // The meet-me conference of the code on the conference server (632)
    // around the call, active at once; none without the server or the
    // pool's HTTP side of CCMP.
    CBaseConferenceSession* CreateMeetMeKWConference(CCallSession* call, const Utils::CStringW& code,
                                                     const Utils::CStringW& scheme);
    CBaseConferenceSession* CreateWJPConferenceSession(const CConference& record, CCallSession* activeCall) override;

    const Utils::CArray<CUserIdentity>& GetIdentities() const { return m_identities; }

private:
    CBaseConferenceSession* CreateLocalConference(int32_t lineAppearanceId) const;
    CBaseConferenceSession* CreateGenericAdvancedConference(const Utils::CStringW& conferenceURI, int32_t mediaType,
                                                            int32_t lineAppearanceId, const Utils::CStringW& scheme);
    // The set-up every server conference gets from the factory.
    SAdvancedConferenceSetup AdvancedSetup(CCMP::CBaseCCMPAdaptor* adaptor, const Utils::CStringW& scheme,
                                                 int32_t mediaType, int32_t lineAppearanceId,
                                                 int32_t conferenceId) const;
    CCMP::CBaseCCMPAdaptor* SipConferenceControl() const;
    // The HTTP side of CCMP: the one set, else the pool's.
    CCMP::CBaseCCMPAdaptor* HttpConferenceControl() const;

    IConferenceSessionObserver* m_conferenceObserver;
    ISessionObserver* m_sessionObserver;
    ISessionHelper* m_sessionHelper;
    Utils::CStringW m_homeDomain;
    Utils::CArray<CUserIdentity> m_identities;
    ICCMPAdaptor* m_ccmpAdaptor = nullptr;
    CCMP::CBaseCCMPAdaptor* m_ccmpOverHttp = nullptr;
    IConferenceResourceHelper* m_resourceHelper = nullptr;
    int m_listenerId = -1;
    bool m_resourceAvailable = false;
    bool m_ztlEnvironment = false;
};

} // namespace Control
