#pragma once
// The three server conferences, each an advanced conference with its own
// participant manager:
// - KW: the meet-me conference on the KW conference server, on a resource
//   of the pool, controlled by CCMP over HTTP;
// - TRQS: the conference of the TRQS conferencing server, controlled by
//   CCMP inside SIP INFO; it alone changes conference attributes and
//   deletes the conference on the server;
// - ZTL-2: the call server's own server conference, CCMP inside SIP INFO;
//   no merge or split.
#include "manager/conference/AdvancedConferenceSession.h"
#include "manager/conference/KindParticipantManagers.h"

namespace Control {

class CKWConferenceSession : public CAdvancedConferenceSession {
public:
    ~CKWConferenceSession() override { DetachParticipantManager(); }
    // A new conference on the resource; Start places the focus call to its
    // moderator URI.
    CKWConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                         ISessionHelper* sessionHelper, const CConferenceResource& resource,
                         const SAdvancedConferenceSetup& setup);
    // Around a call that reached the conference server. Marked active it is
    // a conference of mode 2 in state 9, else one of mode 3.
    CKWConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                         ISessionHelper* sessionHelper, CCallSession* call, const CConferenceResource& resource,
                         const SAdvancedConferenceSetup& setup, bool markActive);

    void SetUpAsHost(const CConferenceResource& resource) override;
    // The pool changed the resource: the participant URI becomes the
    // conference's and the subscription starts again on it.
    void UpdateConferenceData(const CConferenceResource& resource) override;

private:
    CKWParticipantManager m_manager;
};

class CTRQSConferenceSession : public CAdvancedConferenceSession {
public:
    ~CTRQSConferenceSession() override { DetachParticipantManager(); }
    // Around the focus call: set up as host when this client placed it,
    // else as joined, subscribing once it connects. The resource's dialog
    // (for the CCMP requests in INFOs) is the call's line.
    CTRQSConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                           ISessionHelper* sessionHelper, CCallSession* call, const CConferenceResource& resource,
                           const SAdvancedConferenceSetup& setup);

    // 1 without a CCMP adaptor; the result comes back by the CCMP callbacks.
    int32_t SetConferenceLectureMode(bool enable) override;
    int32_t SetConferenceLockMode(bool enable) override;
    int32_t SetConferenceVideoMode(bool enable) override;
    int32_t SetConferenceContinueMode(bool enable) override;
    int32_t SetConferenceTones(bool enable) override;
    void EndOnServer() override { DeleteConference(); }
    int32_t DeleteConference();

private:
    CTRQSParticipantManager m_manager;
};

class CZTLIIConferenceSession : public CAdvancedConferenceSession {
public:
    ~CZTLIIConferenceSession() override { DetachParticipantManager(); }
    // Around the focus call, as the TRQS kind.
    CZTLIIConferenceSession(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                            ISessionHelper* sessionHelper, CCallSession* call, const CConferenceResource& resource,
                            const SAdvancedConferenceSetup& setup);
    // Takes over a generic conference the server redirected to the resource;
    // Start places a new focus call to it.
    CZTLIIConferenceSession(CAdvancedConferenceSession& generic, const CConferenceResource& resource,
                            IConferenceSessionObserver* conferenceObserver, CCMP::CBaseCCMPAdaptor* ccmpAdaptor);

    int32_t Split(const Utils::CArray<Utils::CStringW>&) override { return Config::kResultNotSupported; }
    int32_t Merge(CBaseConferenceSession&) override { return Config::kResultNotSupported; }

private:
    CZTLIIParticipantManager m_manager;
};

} // namespace Control
