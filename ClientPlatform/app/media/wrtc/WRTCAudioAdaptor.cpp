/*
 * Builds the process's shared audio adaptor, brings up its call and ringer engines and tears them
 * down again. GetInstance constructs the adaptor under a mutex; the constructor runs Initialize,
 * and both a failed start and the destructor finish in ReleaseEngines. Engine errors arrive
 * through the observer, which copies the process-wide callback under its own mutex and then calls
 * it. The remaining methods pass requests to the engine interfaces that Initialize obtained, so
 * they rely on its success.
 */
#include "media/wrtc/WRTCAudioAdaptor.h"

#include "core/base/Logger.h"
#include "media/wrtc/DuckingOptOut.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/VoEError.h"
#include "media/wrtc/WRTCTrace.h"

#include <new>

namespace WEQMedia {

namespace {

// Serialises the adaptor's creation and destruction: a new adaptor is never
// built while the last one is still letting go of the engine.
std::mutex g_instanceLock;
std::weak_ptr<CWRTCAudioAdaptor> g_instance;

std::mutex g_errorCallbackLock;
ErrorCallback g_errorCallback;

// How long an ended call keeps the sound devices running unless a next call
// starts: that call finds them running, so the signaling thread neither
// starts nor joins their threads.
constexpr std::chrono::milliseconds kEndedCallDeviceHold{1000};

} // namespace

std::shared_ptr<CWRTCAudioAdaptor> CWRTCAudioAdaptor::GetInstance()
{
    std::lock_guard<std::mutex> hold(g_instanceLock);
    std::shared_ptr<CWRTCAudioAdaptor> adaptor = g_instance.lock();
    if (!adaptor) {
        // The deleter locks the same non-recursive mutex, so code holding g_instanceLock must not
        // drop the last reference to an adaptor: it would deadlock. If the constructor throws,
        // g_instance is left as it was and a later call tries again.
        adaptor.reset(new CWRTCAudioAdaptor(), [](CWRTCAudioAdaptor* dying) {
            std::lock_guard<std::mutex> destroying(g_instanceLock);
            delete dying;
        });
        g_instance = adaptor;
    }
    return adaptor;
}

int CWRTCAudioAdaptor::DefaultDeviceIndex(int audioLayer)
{
    switch (audioLayer) {
    case qvoe::kAudioLinuxPulse:
        return 0;
    case qvoe::kAudioLinuxAlsa:
        return 1;
    default:
        return -1;
    }
}

CWRTCAudioAdaptor::CWRTCAudioAdaptor()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::CWRTCAudioAdaptor";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    SetUpMediaCaps();
    if (Initialize() != 0) {
        // The destructor does not run for an object whose constructor throws, so whatever
        // Initialize had obtained is released here, including a registered observer.
        ReleaseEngines();
        WRTCTrace(Utils::LOG_CRITICAL, kMethod, "Can not initialize audio adaptor");
        throw audio_error("Can not initialize audio adaptor");
    }
}

CWRTCAudioAdaptor::~CWRTCAudioAdaptor()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::~CWRTCAudioAdaptor", "Destroying Web RTC Audio Adaptor");
    // The ended calls first: their channels go while the observer is there.
    m_callEnder.Stop(CCallEnder::kStopWaitMs);
    // Calls and sounds hold the call engine too, so the pool and the players are let go before the
    // adaptor gives up its own engine references.
    CIPSessionsPool::Drop();
    m_lastRequestURL = Utils::CStringW();
    {
        std::lock_guard<std::recursive_mutex> hold(m_soundsLock);
        m_sounds.clear();
    }
    ReleaseEngines();
}

void CWRTCAudioAdaptor::ReleaseEngines()
{
    // Interfaces go before the engine they belong to, because deleting an engine fails while one
    // is held. m_base stays longest: it is needed to deregister the observer and to report a
    // failure of that. The registered flag also covers an early failure, when m_base may still be
    // null.
    m_audioProcessing.reset();
    m_hardware.reset();
    m_volume.reset();
    m_rtpRtcp.reset();
    m_ringerEngine.reset();
    // Calls and sounds may keep the call engine after the adaptor: it must
    // not keep an observer that is about to go.
    if (m_observerRegistered && m_base->DeRegisterVoiceEngineObserver() != 0)
        WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::~CWRTCAudioAdaptor", *m_base,
                          "DeRegisterVoiceEngineObserver failed with error ");
    m_observerRegistered = false;
    m_base.reset();
    m_engine.reset();
}

int CWRTCAudioAdaptor::Initialize()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::Initialize";
    try {
        WRTCTrace(Utils::LOG_INFO, kMethod, "Initializing Audio Engine");
        m_engine = GetVoiceEngine();
        m_base = GetInterface<qvoe::VoEBase>(m_engine);
        // The engine has already been through Init in VoEFactory::Create, so this is a repeated
        // call; a nonzero result still fails the adaptor.
        if (m_base->Init() != 0) {
            WRTCTrace(Utils::LOG_ERROR, kMethod, "Can not initialize Voice Engine");
            return 1;
        }
        if (m_base->RegisterVoiceEngineObserver(m_observer) != 0) {
            WRTCTrace(Utils::LOG_ERROR, kMethod, "RegisterVoiceEngineObserver failed");
            return 1;
        }
        // Set only after registration succeeded, so ReleaseEngines never deregisters an observer
        // the engine did not accept.
        m_observerRegistered = true;
        m_hardware = GetInterface<qvoe::VoEHardware>(m_engine);
        m_audioProcessing = GetInterface<qvoe::VoEAudioProcessing>(m_engine);
        m_volume = GetInterface<qvoe::VoEVolumeControl>(m_engine);
        m_rtpRtcp = GetInterface<qvoe::VoERTP_RTCP>(m_engine);

        m_ringerEngine = VoEFactory::Create();
        // The temporary interface is released as soon as the condition has been evaluated, so it
        // does not outlive this check and hold up the ringer engine's deletion.
        if (GetInterface<qvoe::VoEBase>(m_ringerEngine)->Init() != 0) {
            WRTCTrace(Utils::LOG_ERROR, kMethod, "Can not initialize Voice Engine for Ringer Device");
            return 1;
        }

        qvoe::AudioLayers layer = qvoe::kAudioPlatformDefault;
        // From here on an engine call that returns an error is only logged and the adaptor still
        // starts. A missing interface throws, however, and fails the initialisation.
        if (m_hardware->GetAudioDeviceLayer(layer) != 0)
            WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base, "GetAudioDeviceLayer failed with error ");
        m_audioLayer = layer;
        // Derived once from the layer just read: PulseAudio gives 0, ALSA gives 1, any other layer
        // gives -1.
        m_defaultDeviceIndex = DefaultDeviceIndex(layer);
        WRTCTrace(Utils::LOG_INFO, kMethod, "Default audio layer %d", m_audioLayer);

        // Digits sent on a call are played locally too.
        if (GetInterface<qvoe::VoEDtmf>(m_engine)->SetDtmfFeedbackStatus(true, true) != 0)
            WRTCEngineFailure(Utils::LOG_WARNING, kMethod, *m_base, "SetDtmfFeedbackStatus failed with error ");
        m_lastRequestURL = Utils::CStringW();
        if (!CDuckingOptOut::Run())
            WRTCTrace(Utils::LOG_ERROR, kMethod, "Falied disable ducking ");
        // Without it calls end on the thread that ends them.
        m_callEnder.Start(kEndedCallDeviceHold);
        return 0;
    } catch (...) {
        // Exceptions from GetInterface, GetVoiceEngine and VoEFactory::Create become a return code
        // here. Members already set are kept; the constructor releases them on a nonzero result.
        return ResultOfCurrentException(kMethod);
    }
}

int CWRTCAudioAdaptor::GetSessionCount()
{
    // Instance creates the pool when there is none, so even this query can allocate it or throw
    // audio_error.
    return CIPSessionsPool::Instance()->GetCount();
}

void CWRTCAudioAdaptor::SetErrorCallback(ErrorCallback callback)
{
    std::lock_guard<std::mutex> hold(g_errorCallbackLock);
    // An error being reported at this moment may already have copied the old callback, which can
    // therefore still run after this returns.
    g_errorCallback = std::move(callback);
}

int CWRTCAudioAdaptor::GetNumOfPlayoutDevices(int& devices)
{
    return m_hardware->GetNumOfPlayoutDevices(devices);
}

int CWRTCAudioAdaptor::GetNumOfRecordingDevices(int& devices)
{
    return m_hardware->GetNumOfRecordingDevices(devices);
}

bool CWRTCAudioAdaptor::GetVoiceEngineVersion(Utils::CStringA& version)
{
    char text[1024] = {};
    if (m_base->GetVersion(text) != 0) {
        WRTCEngineFailure(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::GetVoiceEngineVersion", *m_base,
                          "GetVersion Error: ");
        return false;
    }
    // Whatever the engine wrote, the text ends inside the buffer; a version filling all 1024 bytes
    // loses its last character.
    text[sizeof text - 1] = '\0';
    version = Utils::CStringA(text);
    return true;
}

void CWRTCAudioAdaptor::SetUseDirectSound(int useDirectSound)
{
    WRTCTrace(Utils::LOG_INFO, "WEQMedia::CWRTCAudioAdaptor::SetUseDirectSound", "Use DirectSound %d", useDirectSound);
    m_base->SetUseDirectSound(useDirectSound);
}

void CWRTCAudioAdaptor::CVoEObserver::CallbackOnError(int channel, int errCode)
{
    WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CWRTCAudioAdaptor::CVoEObserver::CallbackOnError",
              "Channel: %d error: %d. Error message= %s", channel, errCode,
              VoEError::ConvertErrorCode(errCode).c_str());
    ErrorCallback callback;
    {
        // Only the copy is made under the lock. The callback may then call SetErrorCallback itself
        // without deadlocking, and a slow one does not block other threads.
        std::lock_guard<std::mutex> hold(g_errorCallbackLock);
        callback = g_errorCallback;
    }
    if (callback)
        callback(errCode);
}

} // namespace WEQMedia
