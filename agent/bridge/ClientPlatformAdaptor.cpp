/*
 * Runs the core's life cycle for the application and passes messages to it. CreateInstance makes
 * the one adaptor, and Start brings up the listener first and then the core. From then on requests
 * and events go out through the core's message manager, while the listener hands incoming messages
 * to the adaptor. Shutdown lets the listener finish its queue, stops it and deletes the adaptor,
 * whose destructor ends the core. The dispatch lock guards the observers and the hooks.
 */
#include "agent/bridge/ClientPlatformAdaptor.h"

#include "agent/bridge/BridgeLog.h"
#include "agent/bridge/StartupWait.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/Array.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "core/data/LogRedaction.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/BaseRequest.h"
#include "manager/message/MessageManager.h"
#include "manager/message/TimerMessage.h"
#include "media/qos/WindowsQoSAdaptor.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <unistd.h>

#include <exception>
#include <string>

// Set by CreateInstance and cleared by Shutdown, which deletes the object. Static functions check
// it for null before they use it.
CClientPlatformAdaptor* CClientPlatformAdaptor::s_instance = nullptr;
// Handed to the core with the start-up values, so it has to be set before Start to have an effect.
// It is not deleted here.
Config::IFeatureConfiguration* CClientPlatformAdaptor::s_featureConfigController = nullptr;
// Atomic because it may be set on one thread while Init reads it on another. Null makes Init wait
// on its own event.
std::atomic<IStartupWait*> CClientPlatformAdaptor::s_startupWait{nullptr};

namespace {

constexpr int kListenerPriority = 175;
constexpr int kAutoAnswerSupport = 630;
// How long Shutdown waits for the listener to dispatch what it has queued.
constexpr uint32_t kDrainWaitMs = 5000;

// The parent of the folder that holds the program.
Utils::CStringW InstallationPath()
{
    char buffer[4096];
    // readlink writes no terminator and returns the length, so the string is built from that
    // count. On failure the installation path is empty.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return Utils::CStringW();
    std::string path(buffer, static_cast<size_t>(length));
    // The first round drops the program's name, the second its folder: "/opt/desk/bin/agent"
    // becomes "/opt/desk/bin" and then "/opt/desk". The root is never cut away, so "/agent" ends
    // as "/".
    for (int i = 0; i < 2; ++i) {
        const size_t slash = path.rfind('/');
        path.resize(slash == std::string::npos || slash == 0 ? 1 : slash);
    }
    return Utils::MultiByteToWideString(path.c_str());
}

} // namespace

// A second call while an adaptor exists returns null, not the existing one, and its options are
// dropped. After Shutdown a new adaptor can be created.
CClientPlatformAdaptor* CClientPlatformAdaptor::CreateInstance(Options options)
{
    if (s_instance)
        return nullptr;
    s_instance = new CClientPlatformAdaptor(std::move(options));
    return s_instance;
}

CClientPlatformAdaptor::CClientPlatformAdaptor(Options options)
    : m_core(std::move(options.core)), m_startedWaitMs(options.startedWaitMs), m_trackerBound(options.trackerBound),
      m_clock(std::move(options.clock)), m_logPathOption(options.logPathOption)
{
    BRIDGE_TRACE("CClientPlatformAdaptor::CClientPlatformAdaptor", Bridge::kDebug, "Enter");
}

void CClientPlatformAdaptor::AddObserver(IClientPlatformObserver* observer)
{
    BRIDGE_TRACE("CClientPlatformAdaptor::AddObserver", Bridge::kDebug, "Enter");
    // The same lock is taken by SetHooks, Hooks and RemoveObserver, and Shutdown takes it to wait
    // for a dispatch that is still running.
    ZH_LOCK_SCOPE(dispatchLock);
    observers.insert(observer);
}

void CClientPlatformAdaptor::RemoveObserver(IClientPlatformObserver* observer)
{
    BRIDGE_TRACE("CClientPlatformAdaptor::RemoveObserver", Bridge::kDebug, "Enter");
    ZH_LOCK_SCOPE(dispatchLock);
    observers.erase(observer);
}

void CClientPlatformAdaptor::SetFeatureConfigController(Config::IFeatureConfiguration* controller)
{
    s_featureConfigController = controller;
}

void CClientPlatformAdaptor::SetStartupWait(IStartupWait* wait)
{
    s_startupWait = wait;
}

// Replaces all hooks, with one exception: a media-quality release registered earlier survives when
// the new set brings none. The two can therefore be registered in either order. The other hooks
// are overwritten even by null.
void CClientPlatformAdaptor::SetHooks(const CAdaptorHooks& hooks)
{
    ZH_LOCK_SCOPE(dispatchLock);
    std::function<void()> release;
    release.swap(m_hooks.releaseMediaQuality);
    m_hooks = hooks;
    if (!m_hooks.releaseMediaQuality)
        m_hooks.releaseMediaQuality = std::move(release);
}

// Returns a copy, so the caller can use the hooks without holding the lock.
CAdaptorHooks CClientPlatformAdaptor::Hooks()
{
    ZH_LOCK_SCOPE(dispatchLock);
    return m_hooks;
}

// An empty function clears the hook.
void CClientPlatformAdaptor::SetMediaQualityRelease(std::function<void()> release)
{
    ZH_LOCK_SCOPE(dispatchLock);
    m_hooks.releaseMediaQuality = std::move(release);
}

void CClientPlatformAdaptor::Start(bool& started)
{
    BRIDGE_TRACE("CClientPlatformAdaptor::Start", Bridge::kDebug, "Enter");
    started = Init();
}

// Each step needs the one before it, and the first failure ends the start with false. Steps
// already done are not undone here; stopping the listener and the core is left to Shutdown.
// Exceptions are logged and also become false, so none reaches the caller of Start.
bool CClientPlatformAdaptor::Init()
{
    const char* const name = "CClientPlatformAdaptor::Init";
    BRIDGE_TRACE(name, Bridge::kInfo, "Enter");
    try {
        InitListener();
        // The map is complete before the listener can dispatch.
        BindMessageMap();
        // The listener runs before the core is created, so messages that the core sends while
        // starting already find it. Any result but 0 is a failure.
        if (listener.Start() != 0) {
            BRIDGE_TRACE(name, Bridge::kError, "The listener tCWEQAgent did not start.");
            return false;
        }
        CStartupInfo info;
        SetStartupInfo(info, audioAdaptor);
        m_core->Create();
        if (!m_core->Init(info)) {
            BRIDGE_TRACE(name, Bridge::kError, "ClientPlatform initialization failed, unable to continue!");
            return false;
        }
        BRIDGE_TRACE(name, Bridge::kDebug, "ClientPlatform finished initializing.");
        if (!m_core->Start()) {
            BRIDGE_TRACE(name, Bridge::kError, "ClientPlatform start failed, unable to continue!");
            return false;
        }
        BRIDGE_TRACE(name, Bridge::kDebug, "ClientPlatform started.");
        BRIDGE_TRACE(name, Bridge::kDebug, "Waiting for CP Started event.");
        // Whether the event came or the time ran out, the start goes on.
        if (IStartupWait* wait = s_startupWait)
            wait->wait(m_startedWaitMs);
        else
            startedEvent.Wait(m_startedWaitMs);
        BRIDGE_TRACE(name, Bridge::kDebug, "CP Started event received.");
        return true;
    } catch (...) {
        Bridge::LogException(name, std::current_exception());
        return false;
    }
}

// Only prepares the listener; Init starts it afterwards, once the message map is filled as well.
void CClientPlatformAdaptor::InitListener()
{
    BRIDGE_TRACE("CClientPlatformAdaptor::InitListener", Bridge::kDebug, "Enter");
    Utils::CArray<int> categories;
    for (int category : {1, 2, 26, 7, 8, 22, 13, 14, 25, 3, 21, 20, 23, 11, 17, 9, 43})
        categories.Add(category);
    listener.SetName(L"tCWEQAgent");
    listener.AddObserver(this);
    listener.SetCategories(categories);
    listener.SetPriority(kListenerPriority);
}

// Fills the values that the core reads in its Init. An exception is logged and passed on, which
// makes the start fail.
void CClientPlatformAdaptor::SetStartupInfo(CStartupInfo& info, std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>& adaptor)
{
    const char* const name = "CClientPlatformAdaptor::SetStartupInfo";
    BRIDGE_TRACE(name, Bridge::kDebug, "Enter");
    try {
        info.texts[CStartupInfo::TEXT_PARAMETER_SPEC_FILE] = L"config-spec.xml";
        info.signaling = WEQConfigurationModule::GetSignaling();
        // Goes together with the log directory below: without a log path option the flag is true
        // and the directory is "logs" under the data root; with one the flag is false and the
        // given path is used as it stands.
        info.logDirectoryFromSettings = m_logPathOption.IsEmpty();
        info.texts[CStartupInfo::TEXT_VENDOR_NAME] = L"Qelto";
        info.texts[CStartupInfo::TEXT_PRODUCT_NAME] = L"Wendal";
        info.texts[CStartupInfo::TEXT_MODEL_NAME] = L"Agent Desk";
        info.texts[CStartupInfo::TEXT_PRODUCT_4] = L"n/a";
        info.texts[CStartupInfo::TEXT_PRODUCT_VERSION] = L"2.0.6.26.3004";
        info.texts[CStartupInfo::TEXT_PRODUCT_6] = L"n/a";
        info.texts[CStartupInfo::TEXT_REGISTRY_KEY] = L"SOFTWARE\\QELTO\\Qelto WEQ Agent";
        info.texts[CStartupInfo::TEXT_INSTALLATION_PATH] = InstallationPath();
        // The core takes these two below the data root it shares with the
        // application: empty is the root itself, where the application
        // keeps config.xml and the certificates.
        info.texts[CStartupInfo::TEXT_APPLICATION_DATA_PATH] = L"";
        info.texts[CStartupInfo::TEXT_CUSTOMER_DATA_PATH] = L"Qelto\\Qelto Agent";
        info.texts[CStartupInfo::TEXT_LOG_DIRECTORY] =
            m_logPathOption.IsEmpty() ? Utils::GetDataRoot() + L"/logs" : m_logPathOption;
        info.enableSharedControl = true;
        info.enableContacts = true;
        info.enableHistory = false;
        info.enableCalendar = false;
        info.enableOneTouchDial = false;
        info.enableFavorites = false;
        info.enablePersonalizeLabels = false;
        info.featureConfiguration = s_featureConfigController;
        // The start-up values take only a plain pointer. The shared one goes to the caller, and
        // Init passes a member for it, which keeps the adaptor alive after this function returns.
        adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        info.audioAdaptor = adaptor.get();
    } catch (...) {
        Bridge::LogException(name, std::current_exception());
        throw;
    }
}

// Gives the request the next id and returns it, so that the caller can match the answer.
// Exceptions are logged and thrown on.
int CClientPlatformAdaptor::SendRequest(Msg::CBaseRequest* request, bool logContent)
{
    const char* const name = "CClientPlatformAdaptor::SendRequest";
    try {
        // Incremented before use, so the id must be taken from this result and not read from the
        // counter again, which another request may have moved on.
        const int id = ++lastRequestId;
        request->requestId = static_cast<unsigned>(id);
        BRIDGE_TRACE(name, Bridge::kDebug, Bridge::MessageHeader(*request));
        // The content is logged only after redaction. With false it is not logged at all, and the
        // request's id is remembered instead.
        if (logContent) {
            BRIDGE_TRACE(name, Bridge::kDebug, "\n" + Bridge::Narrow(Utils::RedactXmlForLog(request->Serialize())));
        } else {
            // Done before the message is sent, so the id is already in the list when an answer
            // comes. The list has a lock of its own, apart from the dispatch lock.
            std::lock_guard<std::mutex> lock(pendingLock);
            pendingList.insert(request->requestId);
        }
        MessageManager()->SendMessage(request, 0);
        return id;
    } catch (...) {
        Bridge::LogException(name, std::current_exception());
        throw;
    }
}

// A null message is answered with false and not logged. Otherwise the result is that of the
// message manager, and exceptions are logged and thrown on.
bool CClientPlatformAdaptor::SendEvent(Msg::CBaseMessage* message)
{
    if (!message)
        return false;
    const char* const name = "CClientPlatformAdaptor::SendEvent";
    try {
        BRIDGE_TRACE(name, Bridge::kDebug, Bridge::MessageHeader(*message));
        return MessageManager()->SendMessage(message, 0);
    } catch (...) {
        Bridge::LogException(name, std::current_exception());
        throw;
    }
}

// Without an adaptor the call has no effect, so a value set before CreateInstance is not kept for
// later.
void CClientPlatformAdaptor::SetAutoAnswerSupport(bool value)
{
    if (s_instance)
        s_instance->Configuration()->SetBoolParameter(kAutoAnswerSupport, value);
}

void CClientPlatformAdaptor::readConfigurationData(const QByteArray& data,
                                                   const IClientPlatform::ConfigDataCallback& callback)
{
    Utils::CStringA bytes;
    // The length is passed along, so the data needs no terminator. Without an adaptor the core is
    // not asked and the callback is not called from here.
    bytes.AssignBuffer(data.constData(), data.size());
    if (s_instance)
        s_instance->m_core->ReadConfigurationData(bytes, callback);
}

CMessageManager* CClientPlatformAdaptor::MessageManager()
{
    return m_core->GetMessageManager();
}

Config::IConfigurationManager* CClientPlatformAdaptor::Configuration()
{
    return m_core->GetConfigurationManager();
}

// Does nothing when there is no adaptor, so a second call after a completed one is harmless. The
// listener has to be stopped before the delete because it holds the adaptor as its observer.
void CClientPlatformAdaptor::Shutdown()
{
    const char* const name = "CClientPlatformAdaptor::Shutdown";
    BRIDGE_TRACE(name, Bridge::kInfo, "Enter");
    CClientPlatformAdaptor* instance = s_instance;
    if (!instance)
        return;
    try {
        // The listener drops what it still holds when it stops: a marker
        // behind the queued messages lets them be dispatched first.
        Utils::CEvent drained;
        Msg::CTimerMessage marker;
        marker.InitCallback([&drained] { drained.Set(); }, instance->listener.GetListenerId(), kDrainWaitMs, L"drain",
                            0);
        // The wait is entered only when the listener runs and the marker was accepted; otherwise
        // nobody would set the event and the full five seconds would pass.
        if (instance->listener.IsRunning() &&
            instance->MessageManager()->SendMessage(&marker, instance->listener.GetListenerId()))
            drained.Wait(kDrainWaitMs);
        instance->listener.Stop();
        BRIDGE_TRACE(name, Bridge::kDebug, "Shutdown event arrived, terminating ClientPlatform.");
        {
            // A dispatch still running has finished.
            ZH_LOCK_SCOPE(instance->dispatchLock);
        }
        // The static pointer is cleared after the delete, so code called from the destructor can
        // still reach the adaptor through it.
        delete instance;
        s_instance = nullptr;
    } catch (...) {
        Bridge::LogException(name, std::current_exception());
    }
}

// The media-quality and QoS adaptors go first, while the core is still running. The core is then
// shut down before it is released.
CClientPlatformAdaptor::~CClientPlatformAdaptor()
{
    const char* const name = "CClientPlatformAdaptor::~CClientPlatformAdaptor";
    // Taken out first: the release may clear the hook while it runs.
    std::function<void()> release;
    // The swap leaves the member empty and keeps the function alive in the local variable until
    // its call has returned.
    release.swap(m_hooks.releaseMediaQuality);
    if (release)
        release();
    CWindowsQoSAdaptor::Instance();
    CWindowsQoSAdaptor::Release();
    BRIDGE_TRACE(name, Bridge::kDebug, "Terminating ClientPlatform.");
    m_core->Shutdown();
    BRIDGE_TRACE(name, Bridge::kDebug, "Destroying ClientPlatform.");
    m_core->Release();
    BRIDGE_TRACE(name, Bridge::kDebug, "All resources released.");
    // The members go in the reverse order of their declaration; the
    // observers themselves are not owned.
}
