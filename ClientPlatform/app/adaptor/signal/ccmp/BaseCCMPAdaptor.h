#pragma once
// CBaseCCMPAdaptor: the credentials and the HTTP side of a CCMP adaptor
// (service URL, server address and port for the Host header, the HTTP
// client) and the default answers of its operations: 5 ("method not
// supported") for every request, false for the SIP events. CCCMPAdaptor
// (CCMPAdaptor.h) implements them.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"

#include <cstdint>

class CHTTPInterface;

namespace Msg {
class CBaseMessage;
}

namespace CCMP {

class ICCMPAdaptorObserver;

class CBaseCCMPAdaptor {
public:
    static constexpr int32_t kNotSupported = 5;

    CBaseCCMPAdaptor() = default;
    CBaseCCMPAdaptor(const CBaseCCMPAdaptor&) = delete;
    CBaseCCMPAdaptor& operator=(const CBaseCCMPAdaptor&) = delete;
    virtual ~CBaseCCMPAdaptor();

    // Stores the four; false (nothing stored) for a null client, an empty
    // URL or server, or a port outside 1-65535. The adaptor does not own
    // a client given here.
    bool Initialize(CHTTPInterface* http, const Utils::CStringW& serviceUrl, const Utils::CStringW& server,
                    uint32_t port);
    // Releases an HTTP client the adaptor owns; true.
    virtual bool Terminate();
    // false when either is empty; otherwise stores both.
    bool SetUserInfo(const Utils::CStringW& userName, const Utils::CStringW& password);

    virtual int32_t GetBlueprint(Utils::CStringW&, const Utils::CStringW&) { return kNotSupported; }
    virtual int32_t GetBlueprints(Utils::CArray<Utils::CStringW>&) { return kNotSupported; }
    virtual int32_t GetConferenceResources(Utils::CArray<CConferenceResource>&) { return kNotSupported; }
    virtual int32_t DeleteConference(const CConferenceResource&, ICCMPAdaptorObserver*) { return kNotSupported; }
    virtual int32_t GetConferenceResource(CConferenceResource&) { return kNotSupported; }
    virtual int32_t GetConferenceState(const Utils::CStringW&, bool&, int32_t&) { return kNotSupported; }
    virtual int32_t CreateConferenceResource(CConferenceResource&, const Utils::CStringW&) { return kNotSupported; }
    virtual int32_t DropParticipant(const Utils::CStringW&, const CConferenceResource&, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    // direction 0: the participant is added to `to` (operation "create");
    // 1: `from` moves it to `to` (operation "update" with the "move" feature).
    virtual int32_t MoveParticipant(int32_t, const Utils::CStringW&, const CConferenceResource&,
                                    const CConferenceResource&, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t MoveParticipants(const Utils::CArray<Utils::CStringW>&, const CConferenceResource&,
                                     const CConferenceResource&, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>&, const CConferenceResource&,
                                     ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t UnmuteParticipants(const Utils::CArray<Utils::CStringW>&, const CConferenceResource&,
                                       ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t PromoteParticipant(const Utils::CStringW&, const CConferenceResource&, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t DemoteParticipant(const Utils::CStringW&, const CConferenceResource&, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t SetConferenceLectureMode(const CConferenceResource&, bool, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t SetConferenceLockMode(const CConferenceResource&, bool, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t SetConferenceVideoMode(const CConferenceResource&, bool, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t SetConferenceContinueMode(const CConferenceResource&, bool, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual int32_t SetConferenceTones(const CConferenceResource&, bool, ICCMPAdaptorObserver*)
    {
        return kNotSupported;
    }
    virtual bool OnNetworkMessageReceived(const Msg::CBaseMessage*) { return false; }
    virtual bool OnNetworkRequestIdChanged(const Msg::CBaseMessage*) { return false; }
    virtual void RemoveObserver(ICCMPAdaptorObserver*) {}

    const Utils::CStringW& GetServiceUrl() const { return m_serviceUrl; }
    bool HasHttpInterface() const { return m_http != nullptr; }

protected:
    Utils::CStringW m_userName;
    Utils::CStringW m_password;
    Utils::CStringW m_serviceUrl;
    Utils::CStringW m_server;
    uint32_t m_port = 0;
    CHTTPInterface* m_http = nullptr;
    bool m_ownsHttp = false;
};

} // namespace CCMP
