#pragma once
// The CCMP client (RFC 6503) of the conference server: each operation builds
// one request (CCMPRequest.h), serialises it and sends it over one of two
// transports.
//
// - HTTP(S): a synchronous POST to the service URL through the project's
//   HTTP client (certificate checks, the reply bound of every reply); the
//   answer is read at once and the operation returns its final result. A
//   301 or 302 with a Location is followed up to three times, never from
//   https to http and never to another host.
// - SIP: the request travels in an INFO of the conference's dialog
//   ("application/ccmp+xml"); the operation answers 2 and the final result
//   reaches the request's ICCMPAdaptorObserver when the INFO's answer comes
//   (OnNetworkMessageReceived). A request unanswered for more than 180
//   seconds is reported with 50 at the next look-up of the table, at the
//   next request sent and at each SweepTimedOut.
//
// Two adaptors exist: the session manager's, with its signaling interface
// and the SIP account as credentials, and the conference resource pool's,
// without one, initialised from the configuration (Initialize()).
// Passwords and pass codes are masked in every body the adaptor logs.
//
// Threads and locks: the operations that build a request hold the adaptor's
// re-entrant lock for their whole run (the HTTP exchange included). The SIP
// side (the pending table, the answer events, RemoveObserver) is used from
// the session manager's thread only and takes no lock; observers are called
// on that thread.
#include "adaptor/signal/ccmp/BaseCCMPAdaptor.h"
#include "adaptor/signal/ccmp/CCMPAdaptorObserver.h"
#include "core/base/Array.h"
#include "core/base/ZHSyncLock.h"

#include <cstdint>
#include <functional>
#include <memory>

class ISignalInterface;
class CHTTPRequest;
class CHTTPResponse;

namespace Msg {
class CBaseMessage;
}

namespace CCMP {

class CBaseCCMPRequest;
class CBaseCCMPResponse;
class CConfResponse;
class CUserRequest;

class CCCMPAdaptor : public CBaseCCMPAdaptor {
public:
    // Request kinds of the SIP pending table; each selects the observer
    // operation its result goes to.
    enum eRequestKind : int32_t {
        KIND_MUTE_SELECTED = 0,
        KIND_MUTE_ALL = 1,
        KIND_UNMUTE_SELECTED = 2,
        KIND_UNMUTE_ALL = 3,
        KIND_DROP = 4,
        KIND_MOVE = 5,
        KIND_PROMOTE = 6,
        KIND_DEMOTE = 7,
        KIND_LECTURE_ON = 8,
        KIND_LOCK_ON = 10,
        KIND_CONTINUE_ON = 12,
        KIND_VIDEO_ON = 14,
        KIND_TONES_ON = 16,
        KIND_DELETE_CONFERENCE = 18,
    };
    // Sends an INFO with the body in the dialog: 0 with the request id the
    // SIP layer gave it, anything else on failure.
    using InfoSender =
        std::function<int32_t(int32_t dialogId, const Utils::CStringW& body, int32_t contentKind, int32_t& requestId)>;
    // Seconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    static constexpr int64_t kPendingTimeoutSeconds = 180;
    static constexpr int32_t kContentTypeCCMP = 5; // "application/ccmp+xml" for SendData

    // signal: the session manager's signaling interface, or null (HTTP only).
    explicit CCCMPAdaptor(ISignalInterface* signal);
    explicit CCCMPAdaptor(InfoSender sender);
    ~CCCMPAdaptor() override;

    using CBaseCCMPAdaptor::Initialize;
    // The HTTP side from the configuration (ConferenceServiceAddress,
    // ConferenceServerAddress, ConferenceServerPort,
    // UseSecureHTTPForConferencingService), with an HTTP client of its own.
    bool Initialize();
    bool Terminate() override;

    int32_t GetBlueprint(Utils::CStringW& blueprint, const Utils::CStringW& preferred) override;
    int32_t GetBlueprints(Utils::CArray<Utils::CStringW>& blueprints) override;
    int32_t GetConferenceResources(Utils::CArray<CConferenceResource>& resources) override;
    int32_t DeleteConference(const CConferenceResource& resource, ICCMPAdaptorObserver* observer) override;
    int32_t GetConferenceResource(CConferenceResource& resource) override;
    int32_t GetConferenceState(const Utils::CStringW& uri, bool& active, int32_t& userCount) override;
    int32_t CreateConferenceResource(CConferenceResource& resource, const Utils::CStringW& blueprint) override;
    int32_t DropParticipant(const Utils::CStringW& participant, const CConferenceResource& resource,
                            ICCMPAdaptorObserver* observer) override;
    int32_t MoveParticipant(int32_t direction, const Utils::CStringW& participant, const CConferenceResource& from,
                            const CConferenceResource& to, ICCMPAdaptorObserver* observer) override;
    int32_t MoveParticipants(const Utils::CArray<Utils::CStringW>& participants, const CConferenceResource& from,
                             const CConferenceResource& to, ICCMPAdaptorObserver* observer) override;
    int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>& participants, const CConferenceResource& resource,
                             ICCMPAdaptorObserver* observer) override;
    int32_t UnmuteParticipants(const Utils::CArray<Utils::CStringW>& participants, const CConferenceResource& resource,
                               ICCMPAdaptorObserver* observer) override;
    int32_t PromoteParticipant(const Utils::CStringW& participant, const CConferenceResource& resource,
                               ICCMPAdaptorObserver* observer) override;
    int32_t DemoteParticipant(const Utils::CStringW& participant, const CConferenceResource& resource,
                              ICCMPAdaptorObserver* observer) override;
    int32_t SetConferenceLectureMode(const CConferenceResource& resource, bool on,
                                     ICCMPAdaptorObserver* observer) override;
    int32_t SetConferenceLockMode(const CConferenceResource& resource, bool on,
                                  ICCMPAdaptorObserver* observer) override;
    int32_t SetConferenceVideoMode(const CConferenceResource& resource, bool on,
                                   ICCMPAdaptorObserver* observer) override;
    int32_t SetConferenceContinueMode(const CConferenceResource& resource, bool on,
                                      ICCMPAdaptorObserver* observer) override;
    int32_t SetConferenceTones(const CConferenceResource& resource, bool on, ICCMPAdaptorObserver* observer) override;
    // The answer of an INFO (signal events 855 and 914).
    bool OnNetworkMessageReceived(const Msg::CBaseMessage* event) override;
    // An INFO renumbered by the SIP layer (signal event 856).
    bool OnNetworkRequestIdChanged(const Msg::CBaseMessage* event) override;
    // Whether an INFO of this adaptor on the dialog waits for the answer to
    // the request id (the sequence number).
    bool HasPendingRequest(int32_t dialogId, int32_t requestId);
    void RemoveObserver(ICCMPAdaptorObserver* observer) override;

    // Reports and drops every pending request older than the time-out; the
    // session manager calls it from a periodic timer of its thread.
    void SweepTimedOut();
    int PendingCount() const { return static_cast<int>(m_pending.GetSize()); }
    // The time the sweep measures requests' age by.
    // Test seam: the steady clock unless set; adaptor_ccmp_tests give one
    // they move by hand.
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The bound of an HTTP reply's body (the HTTP client's default reply bound
    // unless set); a larger reply fails its operation.
    void SetMaxReplySize(int32_t bytes) { m_maxReplySize = bytes; }

private:
    // A request sent in an INFO and not yet answered.
    struct CPendingSIPRequest {
        int32_t kind = -1;
        int32_t requestId = -1;
        int32_t dialogId = -1;
        ICCMPAdaptorObserver* observer = nullptr;
        Utils::CStringW participantId;
        Utils::CArray<Utils::CStringW> participants;
        Utils::CStringW conferenceId;
        int64_t created = 0;
    };

    // --- HTTP (CCMPAdaptorHttp.cpp) ---
    int32_t SendHTTPRequest(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response);
    // One POST; false when it brought no answer (no connection, an empty or
    // oversized reply).
    bool Exchange(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response);
    // Serialises the request and exchanges it; 0 with the answer read as
    // the response kind, else the exchange's result or 1 for an answer that
    // does not read as that kind (logged with the message given).
    int32_t Transact(CBaseCCMPRequest& request, int32_t responseKind, std::unique_ptr<CBaseCCMPResponse>& answer,
                     const wchar_t* parseError);
    // Transact of a confRequest "retrieve" of the conference, without
    // confUserID.
    int32_t RetrieveConference(const Utils::CStringW& uri, std::unique_ptr<CBaseCCMPResponse>& answer,
                               const wchar_t* parseError);
    std::unique_ptr<CBaseCCMPResponse> ParseHTTPResponse(CHTTPResponse& response);
    int32_t ProcessConfResponse(const CConfResponse& response, CConferenceResource& resource);
    void FillSubject(CBaseCCMPRequest& request) const;
    // The subject and a user of the participant's entity.
    void FillUserRequest(CUserRequest& request, const Utils::CStringW& participant) const;

    // --- SIP (CCMPAdaptorSip.cpp) ---
    int32_t SendSIPRequest(CBaseCCMPRequest& request, int32_t kind, int32_t dialogId, ICCMPAdaptorObserver* observer);
    int32_t SendUserRequest(int32_t kind, const Utils::CStringW& participant, CBaseCCMPRequest& request,
                            int32_t dialogId, ICCMPAdaptorObserver* observer);
    CPendingSIPRequest* GetPendingRequest(int32_t dialogId, int32_t requestId);
    void RemovePendingRequest(CPendingSIPRequest* request);
    void DispatchResult(const CPendingSIPRequest& request, int32_t result);
    int32_t ResultOfAnswer(const Msg::CBaseMessage& event, const CPendingSIPRequest& pending);

    // --- requests of conferences and participants (CCMPAdaptorRequests.cpp) ---
    // Mute (status 0, "recvonly") or unmute (2, "sendrecv"); an empty list
    // means every participant.
    int32_t ChangeMuteState(const Utils::CArray<Utils::CStringW>& participants, const CConferenceResource& resource,
                            int32_t status, ICCMPAdaptorObserver* observer);
    int32_t ChangeAllParticipantsMuteState(const CConferenceResource& resource, int32_t status,
                                           ICCMPAdaptorObserver* observer);
    int32_t ChangeSelectedParticipantsMuteState(const Utils::CArray<Utils::CStringW>& participants,
                                                const CConferenceResource& resource, int32_t status,
                                                ICCMPAdaptorObserver* observer);
    int32_t ChangeParticipantType(const Utils::CStringW& participant, const CConferenceResource& resource, int32_t type,
                                  ICCMPAdaptorObserver* observer);
    int32_t SendConferenceRequestMessage(int32_t kind, const wchar_t* feature, bool on,
                                         const CConferenceResource& resource, ICCMPAdaptorObserver* observer);

    InfoSender m_sender;
    Clock m_clock;
    com::qelto::sip::ZHSyncLock m_lock;
    Utils::CArray<CPendingSIPRequest> m_pending;
    int32_t m_maxReplySize;
};

} // namespace CCMP
