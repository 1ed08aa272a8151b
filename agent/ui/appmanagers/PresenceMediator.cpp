#include "agent/ui/appmanagers/PresenceMediator.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/appmanagers/PresenceManager.h"
#include "core/params/ParameterNumbers.h"

#include <exception>

namespace {

namespace Param = Config::Param;

constexpr int kErrorLevel = 3;
constexpr int kCriticalLevel = 2;

// Runs a settings read; an exception is logged under the getter's name and
// gives the fallback.
template <typename T, typename Read>
T Guarded(const char* name, T fallback, Read read)
{
    try {
        return read();
    } catch (const std::exception& e) {
        WEQ_TRACE_TO(nullptr).SetLevel(kErrorLevel) << name << ": " << e.what();
    } catch (...) {
        WEQ_TRACE_TO(nullptr).SetLevel(kCriticalLevel) << name << ": Unexpected exception";
    }
    return fallback;
}

QString TextSetting(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

// The user part of an address: before its "@", without a scheme.
QString UserPart(const QString& address)
{
    QString user = address.section(QLatin1Char('@'), 0, 0);
    const int colon = user.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        user = user.mid(colon + 1);
    return user;
}

} // namespace

PresenceMediator::~PresenceMediator()
{
    // Also while the application closes: the listener may still dispatch.
    if (CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::ExistingInstance())
        adaptor->RemoveObserver(this);
}

void PresenceMediator::registerObserver()
{
    WEQ_TRACE() << "Enter";
    if (CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::ExistingInstance())
        adaptor->AddObserver(this);
}

void PresenceMediator::setPresenceManager(PresenceManager* manager)
{
    m_manager = manager;
}

int PresenceMediator::sendRequest(Msg::CBaseRequest* request)
{
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::ExistingInstance();
    return adaptor ? adaptor->SendRequest(request, true) : 0;
}

bool PresenceMediator::sendEvent(Msg::CBaseMessage* event)
{
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::ExistingInstance();
    return adaptor && adaptor->SendEvent(event);
}

QString PresenceMediator::getPresenceDomain()
{
    return Guarded("PresenceMediator::getPresenceDomain", QString(),
                   [] { return TextSetting(Param::InstantMsgDomain); });
}

QList<QHash<QString, QVariant>> PresenceMediator::getReasonCodes(int type)
{
    return CWEQAdaptor::Instance()->GetReasonCodes(type);
}

int PresenceMediator::getLoginMode()
{
    return Guarded("PresenceMediator::getLoginMode", 1, [] { return int(WEQConfigurationModule::GetLoginMode()); });
}

QString PresenceMediator::getCurrentUserExtension()
{
    return Guarded("PresenceMediator::getCurrentUserExtension", QString(),
                   [] { return TextSetting(Param::SipUserAccount); });
}

QString PresenceMediator::getCurrentUserName()
{
    return Guarded("PresenceMediator::getCurrentUserName", QString(),
                   [] { return UserPart(TextSetting(Param::SipUserAccount)); });
}

int PresenceMediator::getPresenceState()
{
    return Guarded("PresenceMediator::getPresenceState", 0, [] {
        int32_t state = 0;
        return WEQConfigurationModule::GetSetting(Param::EnablePresence, state) == 0 ? int(state) : 0;
    });
}

void PresenceMediator::OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* message)
{
    if (PresenceManager* manager = m_manager)
        manager->OnPresenceConnectionStatusEvent(message);
}

void PresenceMediator::OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* message)
{
    if (PresenceManager* manager = m_manager)
        manager->OnLocalUserPresenceEvent(message);
}

void PresenceMediator::OnPresenceEvent(Msg::CPresenceEvent* message)
{
    if (PresenceManager* manager = m_manager)
        manager->OnPresenceEvent(message);
}

void PresenceMediator::OnPresenceConnectionStatusUpdateEvent(Msg::CPresenceConnectionStatusUpdateEvent* message)
{
    if (PresenceManager* manager = m_manager)
        manager->OnPresenceConnectionStatusUpdateEvent(message);
}

void PresenceMediator::OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* message)
{
    if (PresenceManager* manager = m_manager)
        manager->OnPresenceDataExpiredEvent(message);
}

void PresenceMediator::OnPresenceSyncEvent(Msg::CPresenceSyncEvent* message)
{
    if (PresenceManager* manager = m_manager)
        manager->OnPresenceSyncEvent(message);
}
