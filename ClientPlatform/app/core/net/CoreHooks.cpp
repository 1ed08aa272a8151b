/*
 * Keeps the installed hooks in one process-wide record guarded by a single mutex. Setters replace
 * an entry under the lock; readers copy it out under the lock and work with the copy after
 * releasing it.
 */
#include "core/net/CoreHooks.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <mutex>

namespace Utils {

namespace {

struct CHooks {
    std::mutex mutex;
    CCoreHooks::ConnectionEventPoster poster;
    CCoreHooks::QoSGate gate;
    std::shared_ptr<ICertificateProvider> provider;
};

CHooks& Hooks()
{
    // Created on first use and never deleted, so the hooks stay usable for code that runs during
    // static destruction.
    static CHooks* hooks = new CHooks();
    return *hooks;
}

} // namespace

void CCoreHooks::SetConnectionEventPoster(ConnectionEventPoster poster)
{
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    // An empty function uninstalls the poster, after which PostConnectionEvent returns false.
    Hooks().poster = std::move(poster);
}

bool CCoreHooks::PostConnectionEvent(int listenerId, int targetId, int socketHandle, int eventType)
{
    // Calling a copy outside the lock lets the poster use CCoreHooks itself without deadlock; one
    // replaced meanwhile may still get this event.
    ConnectionEventPoster poster;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        poster = Hooks().poster;
    }
    if (!poster) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                         "CCoreHooks: no poster for the connection event %d of socket %d.\n",
                                         eventType, socketHandle);
        return false;
    }
    poster(listenerId, targetId, socketHandle, eventType);
    return true;
}

void CCoreHooks::SetQoSGate(QoSGate gate)
{
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().gate = std::move(gate);
}

bool CCoreHooks::IsQoSEnabled(int trafficKind)
{
    QoSGate gate;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        gate = Hooks().gate;
    }
    // Runs unlocked, so several threads may be inside the gate at once.
    return gate ? gate(trafficKind) : true;
}

void CCoreHooks::SetCertificateProvider(std::shared_ptr<ICertificateProvider> provider)
{
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().provider = std::move(provider);
}

std::shared_ptr<ICertificateProvider> CCoreHooks::GetCertificateProvider()
{
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    // The caller shares ownership, so its provider survives a later replacement.
    return Hooks().provider;
}

} // namespace Utils
