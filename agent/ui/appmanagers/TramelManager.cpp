#include "agent/ui/appmanagers/TramelManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QDateTime>
#include <QProcess>
#include <QUrl>

#include <exception>

namespace {

constexpr int kTramelErrorLevel = 3;
constexpr int kTramelCriticalLevel = 2;
constexpr int32_t kTramelAgentId = 731;
constexpr int32_t kTramelStationExtension = 740;
constexpr int32_t kTramelEmbeddedBrowser = 784;
const QLatin1String kAppScheme("app://");

// The placeholders in the order their values are listed.
const char* const kPlaceholders[] = {"{n}", "{m}", "{p}", "{v}", "{u}", "{s}", "{e}",
                                     "{d}", "{a}", "{i}", "{xkld}", "{zuop}", "{kxztime}"};

bool IsWebAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString TramelText(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

// The program's services: the bridge's session records, agent state and
// background requests, the hub's browser and a detached process.
TramelManager::Services WithProgramServices(TramelManager::Services services)
{
    if (!services.sessionDetails)
        services.sessionDetails = [](int id) { return CWEQAdaptor::Instance()->GetSessionDetails(id); };
    if (!services.agentState)
        services.agentState = [] { return CWEQAdaptor::Instance()->GetAgentState(); };
    if (!services.sendHttpRequest)
        services.sendHttpRequest = [](const QString& url) { CWEQAdaptor::Instance()->SendHttpRequest(url); };
    if (!services.openUrl) {
        services.openUrl = [](const QString& url, bool embedded) {
            WEQAUserInterfaceController::Instance()->raiseOpenUrl(url, embedded);
        };
    }
    if (!services.launch) {
        services.launch = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }
    return services;
}

} // namespace

TramelManager* TramelManager::instance()
{
    static TramelManager manager{Services()};
    return &manager;
}

TramelManager::TramelManager(Services services) : m_services(WithProgramServices(std::move(services))) {}

int TramelManager::getFeaturePlatformFromName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("win"))
        return kWin;
    if (lower == QLatin1String("linux"))
        return kLinux;
    if (lower == QLatin1String("mac"))
        return kMac;
    if (lower == QLatin1String("all"))
        return kAll;
    WEQ_TRACE().SetLevel(kTramelErrorLevel) << "Undefined Tramel feature platform : " << lower;
    return kUndefinedPlatform;
}

int TramelManager::getFeatureFormatFromName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("none"))
        return kNone;
    if (lower == QLatin1String("action"))
        return kAction;
    if (lower == QLatin1String("label"))
        return kLabel;
    WEQ_TRACE().SetLevel(kTramelErrorLevel) << "Undefined Tramel feature display format : " << lower;
    return kUndefinedFormat;
}

void TramelManager::addTramelFeatureForSession(int sessionId, CQeltoTramelFeature& feature)
{
    WEQ_TRACE() << "Enter : id = " << sessionId;
    const int platform = getFeaturePlatformFromName(ToQString(feature.platform));
    if (platform != kWin && platform != kAll) {
        WEQ_TRACE() << "This feature is not for WIN platform";
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_features[sessionId].append(feature);
    }
    if (feature.autoInvoke)
        handleTramelButtonClicked(sessionId, ToQString(feature.featureId));
}

QList<CQeltoTramelFeature> TramelManager::features(int sessionId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_features.value(sessionId);
}

QList<CQeltoTramelFeature> TramelManager::getTramelActionsForSession(int sessionId)
{
    WEQ_TRACE() << "Enter : id = " << sessionId;
    QList<CQeltoTramelFeature> actions;
    for (const CQeltoTramelFeature& feature : features(sessionId)) {
        if (getFeatureFormatFromName(ToQString(feature.displayFormat)) == kAction)
            actions << feature;
    }
    return actions;
}

QStringList TramelManager::getTramelLabelsForSession(int sessionId)
{
    WEQ_TRACE() << "Enter : id = " << sessionId;
    QStringList labels;
    for (const CQeltoTramelFeature& feature : features(sessionId)) {
        if (getFeatureFormatFromName(ToQString(feature.displayFormat)) == kLabel)
            labels << ToQString(feature.caption);
    }
    return labels;
}

void TramelManager::dropTramelFeaturesForSession(int sessionId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_features.remove(sessionId);
}

void TramelManager::handleTramelButtonClicked(int sessionId, const QString& featureId)
{
    WEQ_TRACE() << "Enter : Id = " << sessionId << "; name = " << featureId;
    for (const CQeltoTramelFeature& feature : features(sessionId)) {
        if (ToQString(feature.featureId) == featureId)
            run(sessionId, feature);
    }
}

// A web address gets each value percent-encoded; an application's
// arguments are split before their values go in, so that a value stays one
// argument whatever it holds.
void TramelManager::run(int sessionId, const CQeltoTramelFeature& feature)
{
    const QString uri = ToQString(feature.invokeURI);
    const Values values = placeholderValues(sessionId);
    const bool web = IsWebAddress(uri);
    if (!feature.screenPop) {
        if (web)
            m_services.sendHttpRequest(substitute(uri, values, true));
        return;
    }
    if (web) {
        bool embedded = true;
        WEQConfigurationModule::GetSetting(kTramelEmbeddedBrowser, embedded);
        m_services.openUrl(substitute(uri, values, true), embedded);
    } else if (uri.startsWith(kAppScheme, Qt::CaseInsensitive)) {
        QStringList arguments = QProcess::splitCommand(ToQString(feature.appParams));
        for (QString& argument : arguments)
            argument = substitute(argument, values, false);
        const QString program = substitute(uri.mid(kAppScheme.size()), values, false);
        if (!m_services.launch(program, arguments))
            WEQ_TRACE().SetLevel(kTramelErrorLevel) << "Cannot start the Tramel feature's application " << program;
    } else {
        WEQ_TRACE().SetLevel(kTramelErrorLevel) << "Cannot execute Tramel feature due to wrong format of URI";
    }
}

TramelManager::Values TramelManager::placeholderValues(int sessionId)
{
    QString station;
    QString agent;
    try {
        station = TramelText(kTramelStationExtension);
        if (m_services.agentState() != 0)
            agent = TramelText(kTramelAgentId);
    } catch (const std::exception& e) {
        WEQ_TRACE_TO(nullptr).SetLevel(kTramelErrorLevel) << "TramelManager::convertParams: " << e.what();
    } catch (...) {
        WEQ_TRACE_TO(nullptr).SetLevel(kTramelCriticalLevel) << "TramelManager::convertParams: Unexpected exception";
    }
    const SessionDetails session = m_services.sessionDetails(sessionId);
    const QString values[] = {session.remoteName,
                              session.getRemotePartyNumber(),
                              session.collectedDigits,
                              session.kxzName,
                              session.uuiInfo,
                              QString::number(session.startTime),
                              QString::number(qint64(session.startTime) + session.duration),
                              QString::number(QDateTime::currentSecsSinceEpoch()),
                              agent,
                              station,
                              session.xkld,
                              session.zuop,
                              session.inKxzTime};
    Values byPlaceholder;
    for (size_t i = 0; i < std::size(kPlaceholders); ++i)
        byPlaceholder.insert(QLatin1String(kPlaceholders[i]), values[i]);
    return byPlaceholder;
}

QString TramelManager::substitute(const QString& text, const Values& values, bool percentEncode)
{
    QString result;
    for (int at = 0; at < text.size();) {
        bool replaced = false;
        if (text.at(at) == QLatin1Char('{')) {
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                if (text.midRef(at, it.key().size()) != it.key())
                    continue;
                result += percentEncode ? QString::fromLatin1(QUrl::toPercentEncoding(it.value())) : it.value();
                at += it.key().size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += text.at(at++);
    }
    return result;
}

void TramelManager::convertParams(int sessionId, QString& text)
{
    text = substitute(text, placeholderValues(sessionId), false);
}
