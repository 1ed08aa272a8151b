#include "agent/bridge/application/AgentLoginWorker.h"

#include "agent/control/AgentFeatures.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kWorkerSignalingH323 = 1;
constexpr int kAfterFeaturesMs = 1000;

// A local event loop on the calling thread for the given time.
void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void ControlLayerAccess::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_controlLayer = nullptr;
}

bool ControlLayerAccess::Use(const std::function<void(WEQAControlLayer&)>& operation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_controlLayer)
        return false;
    operation(*m_controlLayer);
    return true;
}

CAgentLoginWorker::CAgentLoginWorker(std::shared_ptr<ControlLayerAccess> controlLayer, bool recovery)
    : m_controlLayer(std::move(controlLayer)), m_recovery(recovery)
{
}

void CAgentLoginWorker::doWork()
{
    WEQ_TRACE() << "Enter";
    IAgentFeatureManager* features = IAgentFeatureManager::Instance();
    bool available = false;
    if (features)
        available = features->waitForFeatures();
    else
        WEQ_TRACE_NOT_AVAILABLE("agent feature manager");
    if (available && WEQConfigurationModule::GetSignaling() == kWorkerSignalingH323) {
        Wait(kAfterFeaturesMs);
        bool refreshing = false;
        const bool present = m_controlLayer->Use([&](WEQAControlLayer& layer) {
            refreshing = m_recovery && layer.m_agentState == 0;
            if (refreshing)
                layer.updateFeatureList();
        });
        if (!present)
            WEQ_TRACE() << "The control layer was closed while the agent sign-in waited";
        if (refreshing)
            features->waitForFeaturesUpdate();
    }
    emit finished(available, m_recovery);
}

void CancellationWaiter::doWork()
{
    Wait(m_waitMs);
    emit finished();
}
