/*
 * Media engine readings and the core's ping events meet here in one report, from which the quality
 * level is derived. Init makes the thread object and Start runs it; its ticks call
 * sampleAudioLevels, which publishes the report, and sampleStatistics, which updates it and hands
 * the far end's address to StartPing. Ping results arrive through the observer operations and feed
 * the next level calculation. Stop makes queued ticks ineffective, ends the ping and publishes a
 * reset report.
 */
#include "agent/ui/callviews/WEQAMediaQualityAdaptor.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/WEQAMediaQualityThread.h"
#include "message/NetworkMessages.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int32_t kSettingMediaLog = 747;
constexpr int32_t kSettingSysLog = 456;
// Largest rise between two readings that is believed at once: after 100 ms a reading of 900
// passes, 901 is held back.
constexpr int kRttJumpMs = 800;

// A setting that cannot be read counts as off.
bool ReadMonitorFlag(int32_t id)
{
    bool value = false;
    return WEQConfigurationModule::GetSetting(id, value) == 0 && value;
}

} // namespace

WEQAMediaQualityAdaptor* WEQAMediaQualityAdaptor::s_instance = nullptr;

WEQAMediaQualityAdaptor* WEQAMediaQualityAdaptor::Instance()
{
    if (s_instance != nullptr)
        return s_instance;
    try {
        // The pointer is assigned after the constructor has finished, so a throw leaves it null
        // and the next call tries again.
        s_instance = new WEQAMediaQualityAdaptor;
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << "WEQAMediaQualityAdaptor::Instance: " << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
        throw;
    }
    return s_instance;
}

void WEQAMediaQualityAdaptor::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

WEQAMediaQualityAdaptor::WEQAMediaQualityAdaptor()
    : m_bridge(CClientPlatformAdaptor::GetInstance()), m_source(std::make_unique<MediaEngineQualitySource>())
{
    // Queued connections can carry the report only once its type is registered.
    qRegisterMetaType<MediaQualityReport>("MediaQualityReport");
    WEQ_TRACE() << "Constructor";
    m_bridge->AddObserver(this);
    m_bridge->SetMediaQualityRelease([] { WEQAMediaQualityAdaptor::Destroy(); });
}

WEQAMediaQualityAdaptor::~WEQAMediaQualityAdaptor()
{
    // Deleting the thread object also discards ticks still queued for it, which would otherwise
    // call into a destroyed monitor.
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
    }
    m_bridge->RemoveObserver(this);
    m_bridge->SetMediaQualityRelease(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

// Takes ownership and destroys the previous source. The ticks dereference the source unchecked, so
// it must not be null.
void WEQAMediaQualityAdaptor::setSource(std::unique_ptr<IMediaQualitySource> source)
{
    m_source = std::move(source);
}

MediaQualityReport WEQAMediaQualityAdaptor::report() const
{
    QMutexLocker lock(&m_mutex);
    return m_report;
}

QString WEQAMediaQualityAdaptor::pingTarget() const
{
    QMutexLocker lock(&m_mutex);
    return m_pingTarget;
}

bool WEQAMediaQualityAdaptor::pingAnswered() const
{
    QMutexLocker lock(&m_mutex);
    return m_pingAnswered;
}

bool WEQAMediaQualityAdaptor::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

QThread* WEQAMediaQualityAdaptor::qualityThread() const
{
    return m_thread.get();
}

bool WEQAMediaQualityAdaptor::isMonitoring() const
{
    return isRunning() && !m_stopRequested;
}

void WEQAMediaQualityAdaptor::Init()
{
    if (!m_thread)
        m_thread = std::make_unique<WEQAMediaQualityThread>(this);
}

// Locks the mutex itself, and QMutex is not recursive by default, so the caller must not hold it.
// The RTT history goes too, so that a new call's first reading is not judged against the previous
// call's last one.
void WEQAMediaQualityAdaptor::resetReport()
{
    QMutexLocker lock(&m_mutex);
    m_report = MediaQualityReport();
    m_lastRtt = 0;
    m_suspectRtt = -1;
}

void WEQAMediaQualityAdaptor::Start()
{
    if (!m_thread)
        return;
    // A Stop just before leaves the thread finishing its loop; a new call
    // must not find it "running" and go unmonitored.
    if (m_stopRequested && m_thread->isRunning())
        m_thread->wait(kFinishWaitMs);
    if (m_thread->isRunning())
        return;
    m_stopRequested = false;
    resetReport();
    // Both log settings are read at each start, so a change takes effect with the next monitored
    // call.
    m_thread->setLocalLog(ReadMonitorFlag(kSettingMediaLog));
    m_thread->setRemoteLog(ReadMonitorFlag(kSettingSysLog));
    m_thread->start(QThread::InheritPriority);
}

void WEQAMediaQualityAdaptor::Stop()
{
    if (!m_thread || !m_thread->isRunning() || m_stopRequested)
        return;
    // Set before anything else, because ticks already queued on the GUI thread check it through
    // isMonitoring and would refill the report reset below.
    m_stopRequested = true;
    m_thread->quit();
    StopPing();
    resetReport();
    emit UpdateUI(report());
}

void WEQAMediaQualityAdaptor::sampleAudioLevels()
{
    WEQMedia::CAudioLevels levels;
    m_source->GetAudioLevels(levels);
    MediaQualityReport copy;
    {
        QMutexLocker lock(&m_mutex);
        // Without valid levels the previous ones stay in the report, which is published all the
        // same.
        if (levels.valid) {
            m_report.outputLevel = levels.speechOutputLevel;
            m_report.inputLevel = levels.speechInputLevel;
        }
        copy = m_report;
    }
    // Emitted from a copy after unlocking: a directly connected slot may call report(), which
    // would deadlock on a held mutex.
    emit UpdateUI(copy);
}

WEQMedia::CCallStatistics WEQAMediaQualityAdaptor::readStatistics()
{
    WEQMedia::CCallStatistics statistics;
    m_source->GetRTCPReport(statistics);
    return statistics;
}

// Updates the report without publishing it; the next audio level tick does that. The engine calls
// sit between the locked sections, so a slow query does not block the ping observer.
WEQMedia::CCallStatistics WEQAMediaQualityAdaptor::sampleStatistics()
{
    const WEQMedia::CCallStatistics statistics = readStatistics();
    SetRTCPReport(statistics);
    const QString encryption = MediaQuality::CryptoText(m_source->GetCryptoType());
    {
        QMutexLocker lock(&m_mutex);
        m_report.encryption = encryption;
    }
    int dscp = -1;
    int priority = -1;
    m_source->GetQoSParameters(dscp, priority);
    QMutexLocker lock(&m_mutex);
    // The -1 set beforehand marks a value the source did not fill in; the report shows it as 0.
    m_report.dscp = dscp == -1 ? 0 : dscp;
    m_report.priority8021p = priority == -1 ? 0 : priority;
    return statistics;
}

void WEQAMediaQualityAdaptor::SetRTCPReport(const WEQMedia::CCallStatistics& s)
{
    bool bad = false;
    QString destination;
    {
        QMutexLocker lock(&m_mutex);
        MediaQualityReport& r = m_report;
        r.destinationAddress = QString::fromStdString(s.remoteHost);
        r.destinationPort = static_cast<uint16_t>(s.remotePort);
        r.rxCodec = QString::fromStdString(s.receiveCodec);
        r.txCodec = QString::fromStdString(s.transmitCodec);
        r.packetsLost = static_cast<int>(s.cumulativeLost);
        r.jitter = static_cast<int>(s.jitterSamples);
        r.bytesSent = s.bytesSent;
        r.bytesReceived = s.bytesReceived;
        r.packetLoss = static_cast<float>(MediaQuality::LossPercent(s.fractionLost));

        const int rtt = s.roundTripMs;
        // A sudden rise is held back until it persists. With 100 stored, a reading of 1000 becomes
        // the suspect and the delay stays 50; a second 1000 is also skipped but clears the
        // suspect; a third is accepted and gives 500. A different value after the first jump is
        // accepted at once, because the stored RTT is then 0.
        if (m_lastRtt != 0 && rtt - m_lastRtt > kRttJumpMs) {
            WEQ_TRACE() << "SetRTCPReport: big RTT value is come  <" << rtt << ">. Using the previous value of RTT.";
            m_suspectRtt = rtt;
            m_lastRtt = 0;
        } else if (rtt == m_suspectRtt) {
            WEQ_TRACE() << "SetRTCPReport: Wrong RTT value is come again  <" << rtt
                        << ">. Using the previous value of RTT.";
            m_suspectRtt = -1;
        } else {
            m_lastRtt = rtt;
            // Half the round trip stands for the one-way delay, the same measure the ping events
            // store.
            r.perceivedDelay = rtt / 2;
        }

        // Counts consecutive readings in which the received total is non-zero and has not moved;
        // two stalls therefore take three equal readings.
        if (r.bytesReceived != 0 && r.bytesReceived == m_previousBytesReceived)
            ++m_stalls;
        else
            m_stalls = 0;
        m_previousBytesReceived = r.bytesReceived;

        int level = 0;
        if (r.bytesSent == 0 && r.bytesReceived == 0) {
            level = 0;
        } else if (m_pingAnswered && m_pingFailures >= 5 && m_stalls >= 2) {
            // The far end counts as gone when media has stalled and five echoes in a row have
            // failed. An earlier answer is required, since a host that never replies to pings
            // proves nothing by its silence.
            level = 0;
        } else {
            // The ping delay stands in while RTCP has given none. The worse of the two ratings
            // decides: a loss level of 3 with a delay level of 1 gives 1.
            const int delay = (r.perceivedDelay == 0 && r.pingDelay > 0) ? r.pingDelay : r.perceivedDelay;
            level = std::min(MediaQuality::LossLevel(r.packetLoss), MediaQuality::DelayLevel(delay));
        }
        // Compared before the new level is stored. A fall straight to 0, or a rise from 0 to 1,
        // gives no signal.
        bad = level == 1 && r.qualityLevel >= 2;
        r.qualityLevel = level;
        destination = r.destinationAddress;
    }
    if (bad)
        emit BadQuality();
    // Runs with the mutex released, since StartPing locks it again.
    StartPing(destination);
}

void WEQAMediaQualityAdaptor::sendPing(const QString& address, int attempts)
{
    Msg::CNetworkPingRequest request;
    request.remoteAddress = ToCString(address);
    request.numAttempts = attempts;
    m_bridge->SendRequest(&request, true);
}

// Called with every statistics reading, so an unchanged address returns early and the running
// series goes on. A changed one first cancels the old series, then clears the answer and failure
// counts, which belong to a single target.
void WEQAMediaQualityAdaptor::StartPing(const QString& address)
{
    bool running = false;
    {
        QMutexLocker lock(&m_mutex);
        if (address == m_pingTarget)
            return;
        running = !m_pingTarget.isEmpty();
    }
    if (running)
        StopPing();
    {
        QMutexLocker lock(&m_mutex);
        m_pingTarget = address;
        m_pingAnswered = false;
        m_pingFailures = 0;
    }
    if (!address.isEmpty())
        sendPing(address, kPingAttempts);
}

void WEQAMediaQualityAdaptor::StopPing()
{
    {
        QMutexLocker lock(&m_mutex);
        m_pingTarget.clear();
        m_report.pingDelay = 0;
    }
    // An empty address with zero attempts is the request that ends the series.
    sendPing(QString(), 0);
}

void WEQAMediaQualityAdaptor::OnNetworkPingEvent(Msg::CNetworkPingEvent* message)
{
    if (message == nullptr)
        return;
    const QString address = ToQString(message->remoteAddress);
    QMutexLocker lock(&m_mutex);
    // Late echoes for an earlier target must not count against the current one.
    if (address != m_pingTarget)
        return;
    if (message->echoRTT == -1) {
        ++m_pingFailures;
        m_report.pingDelay = 0;
    } else {
        m_pingAnswered = true;
        m_pingFailures = 0;
        // An echo of 80 ms is stored as a delay of 40; a single answer also ends the run of
        // failures.
        m_report.pingDelay = message->echoRTT / 2;
    }
}

void WEQAMediaQualityAdaptor::OnNetworkPingResponse(Msg::CNetworkPingResponse*)
{
    QMutexLocker lock(&m_mutex);
    // With the target forgotten, the next statistics reading sees its address as new and starts
    // another series.
    m_pingTarget.clear();
}
