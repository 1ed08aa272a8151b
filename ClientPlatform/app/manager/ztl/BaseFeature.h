#pragma once
// Control::CBaseFeature: one call-server feature of the station, a CFeature
// record with what the feature manager needs to invoke it, cancel it,
// follow the signaling events of its invocation and report the outcome to
// its observer. It goes to the call server in one of two forms it builds
// itself: a request URI carrying ";qelto-zq-fnu=" with its name and
// attributes (FNU form), or, for the name "pub", a PUBLISH of a
// contact-centre information body whose "clientPublish" part is its
// publication record. Only the CFeature part is serialised.
//
// BaseFeature.cpp: copies, attributes, the URI and the publish template;
// BaseFeatureInvoke.cpp: invocation, cancelling, time-out, signaling events.
#include "core/data/FeatureRecords.h"
#include "manager/presence/events/ClientPublish.h"
#include "message/URLData.h"

#include <cstdint>

class ISignalInterface;

namespace Msg {
class CSignalBaseEvent;
}

namespace Control {

class IBaseFeatureObserver;

// The publication types whose answers are statistics ("kiv-display",
// "q-calls").
bool IsStatsPubType(const Utils::CStringW& type);

class CBaseFeature : public CFeature {
public:
    // Result codes of the Invoke forms and CancelInvoke.
    enum eResult : int32_t { RESULT_FAILED = 1, RESULT_IN_PROGRESS = 2 };
    // Where a feature came from.
    enum eOrigin : int32_t { ORIGIN_BUTTON = 0, ORIGIN_HOME_CAPABILITIES = 1, ORIGIN_LOCAL = 2 };

    CBaseFeature();
    CBaseFeature(const CBaseFeature& other);
    // Assign's rules.
    CBaseFeature& operator=(const CBaseFeature& other);
    ~CBaseFeature() override;

    // The CFeature part, the state, the ids, the user, the attributes, the
    // invocation time, the flags, the origin, the observer, the signaling
    // interface, the address, the publish event and the publication
    // record; the invocation URI, the URL data, the invoked flag and the
    // abbreviated-ring flag keep their values. Itself: no-op.
    virtual void Assign(const CBaseFeature& other);
    bool IsSameName(const CBaseFeature& other) const { return fnu == other.fnu; }
    bool HasSameAttributes(const CBaseFeature& other) const;

    // The name becomes the text after the first "qelto-zq-fnu=" (all of it
    // without one).
    void SetFnu(const Utils::CStringW& text);
    void SetAddress(const Utils::CStringW& text) { address = text; }
    void SetSessionId(int32_t id) { m_nSessionId = id; }
    int32_t GetSessionId() const { return m_nSessionId; }
    void SetRegistrantListenerId(int32_t id) { m_nRegistrantListenerId = id; }
    int32_t GetRegistrantListenerId() const { return m_nRegistrantListenerId; }
    void SetSignalingInterface(ISignalInterface* signalInterface) { m_pSignalingInterface = signalInterface; }
    void SetObserver(IBaseFeatureObserver* observer) { m_pObserver = observer; }
    // Registered by a local component, whose invocations go to it.
    bool IsLocallyRegistered() const { return m_nOrigin == ORIGIN_LOCAL && m_nRegistrantListenerId > 0; }

    // The first attribute of the name, or null.
    const CFeatureAttribute* FindAttribute(const Utils::CStringW& name) const;
    Utils::CStringW GetAttributeValue(const Utils::CStringW& name) const;
    Utils::CStringW GetActionValue() const;
    // "qelto-zq-extension", else "qelto-zq-destination", else empty.
    Utils::CStringW GetDestination() const;
    // Sets every attribute of the name; appends one when there is none.
    void SetAttribute(const Utils::CStringW& name, const Utils::CStringW& value);

    // Builds m_sInvocationURI from the user, the name and the attributes.
    void PrepareInvocationURI();
    // Reads a "PUBPayload" document into the publish event and the
    // publication record; false (nothing changed) for any other text.
    bool ParsePubPayload(const Utils::CStringW& text);

    // --- invocation (BaseFeatureInvoke.cpp) ---------------------------------
    // FNU form on the given line hint.
    virtual int32_t Invoke(int32_t sessionHint);
    // FNU form with these attributes, no line hint.
    virtual int32_t Invoke(const Utils::CArray<CFeatureAttribute>& attributes);
    // Publish form (name "pub"): the body's version, an element of the
    // statistics requests to set ("nextFormat", "exitFunction",
    // "objectValue") with its value, and the signaling interface's flag.
    virtual int32_t Invoke(const Utils::CStringW& agentEntity, int32_t version, const Utils::CStringW& element,
                           const Utils::CStringW& value, int32_t flag);
    virtual int32_t CancelInvoke();
    virtual bool IsInvocationTimedOut();
    virtual bool IsInvocationPending() const { return m_tInvocationTime > 0; }
    // The feature's share of a signaling event of its session.
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event);
    // The publish body the publish form sends (without sending it).
    Utils::CStringW BuildPublishBody(int32_t version) const;
    // After the request went out: the agent password leaves the attributes
    // and the invocation URI.
    void ForgetAgentPassword();

    int32_t m_nSessionId = -1;
    int32_t m_nRegistrantListenerId = -1;
    Utils::CStringW m_sUser;
    Utils::CStringW m_sInvocationURI;
    Utils::CArray<Msg::CURLData> m_URLData;
    bool m_bStateFollowsAction = true;
    bool m_bScreenShown = false;
    bool m_bInvoked = false;
    bool m_bAbbreviatedRing = false;
    int64_t m_tInvocationTime = 0;
    int32_t m_nOrigin = -1;
    IBaseFeatureObserver* m_pObserver = nullptr;
    ISignalInterface* m_pSignalingInterface = nullptr;
    SipEvents::CClientPublish m_Publish;
    Utils::CStringW m_sPublishEvent;

private:
    // Assign's members beyond the CFeature part.
    void CopyOwnMembers(const CBaseFeature& other);
    void ResetInvocation();
    int32_t InvokeUri(int32_t hint);
};

} // namespace Control
