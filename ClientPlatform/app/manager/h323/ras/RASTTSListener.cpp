// The TTS listening socket of server-opened signalling: opened when a GCF
// offers the feature, on the first free port of the call-signalling band,
// its listener thread "tRASTTSListener" and its closer
// "tcloseTTSListeningSocket".
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/SocketFactory.h"
#include "manager/h323/FeatureDescriptors.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASPreparedValues.h"

namespace H323 {

namespace {

constexpr int kTtsListenerCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kTtsListenerPriority = 120;
constexpr int kTtsCloserPriority = 140;
constexpr int kTtsCloseWaits = 4;

Utils::CLogger* TtsListenerLog()
{
    return Utils::Log();
}

} // namespace

// Decides anew for each GCF whether server-opened signalling is used. It returns false only when
// the feature was offered but no port could be opened, and by then the discovery has been reported
// as failed with 60.
bool CRASControl::processGCFFeatures(const asn1per::Value& gcf)
{
    // Values of an earlier GCF must not live on: without an offer the period stays 0, which also
    // keeps startShortKeepAliveTimer from starting its timer.
    m_ttsInUse = false;
    m_shortKeepAlivePeriod = 0;
    m_ttsModuleId = 0;
    GenericData found;
    bool offered = false;
    if (m_ttsAllowed && gcf.Has("featureSet") && gcf.At("featureSet").Has("supportedFeatures")) {
        const std::vector<asn1per::Value>& features = gcf.At("featureSet").At("supportedFeatures").items;
        // Searches from the end and stops at the first hit, so when the feature is listed twice
        // the later entry is used and is still in found after the loop.
        for (auto feature = features.rbegin(); feature != features.rend() && !offered; ++feature)
            offered = GenericDataFromValue(*feature, found) && IsTTSIdentifier(found.id);
    }
    if (!offered) {
        m_observer->SetTTSInUse(false);
        return true;
    }
    TTSParameters parameters;
    ReadTTSParameters(found, parameters);
    m_shortKeepAlivePeriod = parameters.value;
    m_ttsModuleId = parameters.moduleId;
    m_ttsInUse = true;
    TtsListenerLog()->LogInfo(
        kTtsListenerCategory,
        "RAS : processGCF: server-opened signalling offered (short keep-alive %d s, module %u).\n",
        int(m_shortKeepAlivePeriod), unsigned(m_ttsModuleId));
    m_observer->SetTTSInUse(true);
    // Without a port the server would be told one nobody listens on: the
    // discovery fails as for a missing call-signalling port.
    if (!initializeTTSListeningSocket()) {
        TtsListenerLog()->LogError(kTtsListenerCategory,
                                   "ERROR: RAS : processGCF: no TTS listening port could be opened.\n");
        m_ttsInUse = false;
        m_observer->SetTTSInUse(false);
        discoveryFailed(60);
        return false;
    }
    startTTSListener();
    // Taken after the socket is open, because m_ttsPort is known only once Listen has succeeded on
    // one of the ports of the range.
    ras::PreparedValues().callSignalPort = m_ttsPort;
    return true;
}

// A socket that is already open is kept together with its port, so a repeated GCF does not move
// the station to another port.
bool CRASControl::initializeTTSListeningSocket()
{
    if (m_ttsSocket)
        return true;
    TtsListenerLog()->LogDebug(kTtsListenerCategory, "RAS: creating TCP listening Socket\n");
    uint16_t first = 0;
    uint16_t last = 0;
    if (!m_host->TtsPortRange(first, last)) {
        TtsListenerLog()->LogError(kTtsListenerCategory, "RAS: initializeTTSListeningSocket: config data ptr null\n");
        return false;
    }
    auto socket = std::make_shared<Utils::CTCPSocket>();
    // The counter is an int on purpose of range: with 16 bits and a last port of 65535 it would
    // wrap to 0 and the loop would not end. If 5000 is taken in a range of 5000 to 5002, 5001 is
    // tried next.
    for (int port = first; port <= last; ++port) {
        if (socket->Listen(port) >= 0) {
            m_ttsSocket = socket;
            m_ttsPort = uint16_t(port);
            break;
        }
        TtsListenerLog()->LogError(kTtsListenerCategory, "ERROR: RAS : Create local TTS socket at port %d failed.\n",
                                   port);
    }
    forgetSignalingConnections();
    if (!m_ttsSocket)
        return false;
    TtsListenerLog()->LogInfo(kTtsListenerCategory, "RAS : TTS listening port number: %u.\n", unsigned(m_ttsPort));
    return true;
}

// Can be called again while the listener runs: the set-up is then skipped, and only the closing
// mark and the close event are reset.
void CRASControl::startTTSListener()
{
    if (!m_ttsSocket)
        return;
    m_ttsClosing = false;
    if (!m_ttsListener)
        m_ttsListener = std::make_unique<Utils::CSocketListener>();
    if (!m_ttsListener->IsRunning()) {
        m_ttsListener->SetName(L"tRASTTSListener");
        // The socket, the observer and the factory have to be in place before Start, since the
        // listener thread works with them from then on.
        m_ttsListener->SetSocket(m_ttsSocket);
        m_ttsListener->SetObserver(this);
        m_ttsListener->SetSocketFactory(Utils::CSocketFactory::GetInstance());
        m_ttsListener->SetPriority(kTtsListenerPriority);
        if (m_ttsListener->Start() != 0)
            TtsListenerLog()->LogError(kTtsListenerCategory,
                                       "ERROR: RAS : startTTSListener: the listener did not start.\n");
    }
    m_ttsCloseDone.Reset();
}

// Leaves the closing to a thread of its own and waits for it only for a limited time, so a
// listener that is slow to stop cannot hold the caller for good.
void CRASControl::closeTTSListeningSocket()
{
    m_ttsClosing = true;
    forgetSignalingConnections();
    // The thread object is used again for each close, so a closer left from an earlier call is
    // ended first.
    if (m_ttsCloseThread.IsRunning())
        m_ttsCloseThread.End(5000);
    // Reset after the old closer has ended and before the new one starts; otherwise a signal from
    // the earlier run would end the wait below at once.
    m_ttsCloseDone.Reset();
    if (m_ttsCloseThread.Start(L"tcloseTTSListeningSocket", &CRASControl::CloseTTSListeningSocket, this,
                               kTtsCloserPriority, 0) != 0) {
        TtsListenerLog()->LogError(kTtsListenerCategory,
                                   "ERROR: closeTTSListeningSocket: could not start CloseSocket thread!\n");
        return;
    }
    // At most four waits of 500 each, 2000 together. After the fourth the caller goes on even
    // though the closer has not reported back.
    for (int waits = 1; m_ttsCloseDone.Wait(500) == Utils::CEvent::WAIT_TIMEOUT; ++waits) {
        TtsListenerLog()->LogInfo(kTtsListenerCategory,
                                  "closeTTSListeningSocket: TTS Socket close timeout. continue to wait\n");
        if (waits == kTtsCloseWaits) {
            TtsListenerLog()->LogError(kTtsListenerCategory,
                                       "closeTTSListeningSocket: failed to clean up previous  TTS Socket\n");
            break;
        }
    }
}

int CRASControl::CloseTTSListeningSocket(void* argument)
{
    auto* self = static_cast<CRASControl*>(argument);
    if (self == nullptr) {
        TtsListenerLog()->LogError(kTtsListenerCategory, "CloseTTSListeningSocket NULL controller pointer\n");
        return 0;
    }
    // The listener is stopped and dropped before its socket is closed, so its thread no longer
    // works on the socket at that point.
    if (self->m_ttsListener) {
        self->m_ttsListener->Stop();
        TtsListenerLog()->LogDebug(kTtsListenerCategory, "CloseTTSListeningSocket deleting socket receiver.\n");
        self->m_ttsListener.reset();
    }
    if (self->m_ttsSocket) {
        self->m_ttsSocket->Close();
        self->m_ttsSocket.reset();
    }
    self->m_ttsPort = 0;
    // Signalled last: a caller that sees the event finds the listener and the socket gone and the
    // port at 0.
    self->m_ttsCloseDone.Set();
    return 0;
}

} // namespace H323
