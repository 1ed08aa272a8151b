#pragma once
// Media::IBaseMediaAdaptor and Media::IBaseAudioAdaptor: the media-engine
// adaptor interfaces that the audio and video managers drive. They hold the
// values every adaptor keeps (capabilities, port range, local address, QoS
// values, telephone-event support, the audio observer); an operation with a
// body here is the default an adaptor inherits unless it overrides it.
#include "core/base/StringW.h"
#include "media/MediaCapabilities.h"

#include <cstdint>

namespace Media {

class IBaseAudioObserver;

class IBaseMediaAdaptor {
public:
    virtual ~IBaseMediaAdaptor() = default;

    // 0 on success.
    virtual int Initialize() = 0;
    virtual int Terminate() { return 0; }
    virtual void SetLocalIPAddress(const Utils::CStringW& address) { m_localAddress = address; }
    // Stores the range, low first (swapped when given the other way round).
    virtual void SetMediaPortRange(uint16_t low, uint16_t high)
    {
        m_portLow = low <= high ? low : high;
        m_portHigh = low <= high ? high : low;
    }
    virtual void SetRTCP(bool enabled) { m_rtcpEnabled = enabled; }
    virtual void SetOverridingRTPPort(int32_t port) { m_overridingRTPPort = port; }
    virtual void SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp)
    {
        m_vlanId = vlanId;
        m_layer2PriorityAudio = layer2Priority;
        m_dscpAudio = dscp;
    }
    virtual Utils::CMediaCapabilities& GetSupportedMediaCapabilities() { return m_mediaCapabilities; }
    // The number of calls the adaptor runs.
    virtual int GetSessionCount() = 0;
    virtual int PlayAlert(int32_t /*type*/, bool /*continuous*/) { return 0; }

    uint16_t GetPortLow() const { return m_portLow; }
    uint16_t GetPortHigh() const { return m_portHigh; }
    const Utils::CStringW& GetLocalIPAddress() const { return m_localAddress; }

protected:
    Utils::CMediaCapabilities m_mediaCapabilities;
    uint16_t m_portLow = 1024;
    uint16_t m_portHigh = 65535;
    Utils::CStringW m_localAddress;
    int32_t m_vlanId = -1;
    int32_t m_layer2PriorityAudio = -1;
    int32_t m_dscpAudio = -1;
    int32_t m_overridingRTPPort = -1;
    bool m_rtcpEnabled = true;
};

class IBaseAudioAdaptor : public IBaseMediaAdaptor {
public:
    virtual void SetTelephoneEventSupport(bool supported) { m_telephoneEventSupport = supported; }
    virtual bool IsTelephoneEventSupported() { return m_telephoneEventSupport; }
    virtual void SetAudioObserver(IBaseAudioObserver* observer) { m_audioObserver = observer; }
    // Clears the stored observer only when it is this one; returns the one
    // stored before.
    virtual IBaseAudioObserver* RemoveAudioObserver(IBaseAudioObserver* observer)
    {
        IBaseAudioObserver* stored = m_audioObserver;
        if (stored == observer)
            m_audioObserver = nullptr;
        return stored;
    }

protected:
    bool m_telephoneEventSupport = false;
    IBaseAudioObserver* m_audioObserver = nullptr; // the audio manager's; not owned
};

} // namespace Media
