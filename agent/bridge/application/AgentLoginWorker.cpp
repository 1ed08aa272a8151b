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

CAgentLoginWorker::CAgentLoginWorker(WEQAControlLayer* controlLayer, bool recovery)
    : m_controlLayer(controlLayer), m_recovery(recovery)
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
        if (m_recovery && m_controlLayer->m_agentState == 0) {
            m_controlLayer->updateFeatureList();
            features->waitForFeaturesUpdate();
        }
    }
    emit finished(available, m_recovery);
}

void CancellationWaiter::doWork()
{
    Wait(m_waitMs);
    emit finished();
}
