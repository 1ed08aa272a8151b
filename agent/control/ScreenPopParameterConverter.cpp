/*
 * Carries one screen pop from its rule to finished address and parameter texts. Starting it may
 * first ask the phone system for call data the texts need, then a single-shot timer gives that
 * data time to arrive in the public session record. When the timer fires, the placeholders are
 * filled from the record as it stands then, and the finished signal hands the converter to its
 * listeners. The texts are built from the untouched rule, so converting again starts from the
 * placeholders, not from earlier results.
 */
#include "agent/control/ScreenPopParameterConverter.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ScreenPopHelper.h"
#include "agent/main/logger/trace/Trace.h"

#include <QUrl>

#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr int kBaseWait = 806;
constexpr int kFeatureWait = 807;
constexpr int kAgentIdSetting = 731;
constexpr int kStationId = 740;
constexpr int kSppWarning = 4;
constexpr int kSppError = 3;
constexpr int kSppCritical = 2;

// Paired by position with the raw values in convertParams: both lists must keep the same length
// and order. Entry 0, "<n>", takes the display name, and the last, "<dest>", the operation text.
const char* const kPlaceholders[] = {"<n>", "<m>", "<p>", "<v>",    "<u>",    "<s>",       "<e>",
                                     "<d>", "<a>", "<i>", "<xkld>", "<zuop>", "<kxztime>", "<dest>"};

// Ties a placeholder to the session field it shows and to the feature that can fetch that field;
// the member pointer lets one loop check different fields.
struct CallDataFeature {
    const char* placeholder;
    QString SessionDetails::*value;
    const char* feature;
};
const CallDataFeature kCallDataFeatures[] = {
    {"<p>", &SessionDetails::collectedDigits, "callr-info"},
    {"<u>", &SessionDetails::uuiInfo, "uui-info"},
    {"<xkld>", &SessionDetails::xkld, "xkld-info"},
};

QString Fill(QString text, const std::vector<std::pair<QString, QString>>& values)
{
    for (const auto& [placeholder, value] : values)
        text.replace(placeholder, value, Qt::CaseSensitive);
    return text;
}

bool HasPlaceholder(const QString& text)
{
    for (const char* placeholder : kPlaceholders) {
        if (text.contains(QLatin1String(placeholder)))
            return true;
    }
    return false;
}

} // namespace

// Rule and session are copied, but the environment is kept by reference and must outlive the
// converter. The base wait is read once here, 2500 ms if the setting gives none.
ScreenPopParameterConverter::ScreenPopParameterConverter(const MappedRecord& rule, const SessionDetails& session,
                                                         IScreenPopEnvironment& environment)
    : m_sessionDetails(session), m_rule(rule), m_url(rule.value("url").toString()),
      m_params(rule.value("params").toString()), m_environment(environment),
      m_waitMs(environment.numberSetting(kBaseWait, 2500))
{
    static const int type = qRegisterMetaType<ScreenPopParameterConverter*>("ScreenPopParameterConverter*");
    (void)type;
    m_timer.setSingleShot(true);
    // The direct connection runs the conversion inside the timer's own timeout, without another
    // trip through the event loop.
    connect(&m_timer, &QTimer::timeout, this, &ScreenPopParameterConverter::onTimeout, Qt::DirectConnection);
}

ScreenPopParameterConverter::~ScreenPopParameterConverter()
{
    m_timer.stop();
}

void ScreenPopParameterConverter::startProcess()
{
    WEQ_TRACE() << "ScreenPop ID = " << getScreenPopId() << " for SessionID = " << m_sessionDetails.callId;
    m_timer.stop();
    // Must come before the interval is set, because each invoked feature raises m_waitMs.
    requestMissingCallData();
    m_timer.setInterval(m_waitMs);
    m_timer.start();
}

bool ScreenPopParameterConverter::requestMissingCallData()
{
    bool invoked = false;
    for (const CallDataFeature& row : kCallDataFeatures) {
        const QLatin1String placeholder(row.placeholder);
        // Looks at the rule's own texts, since m_url and m_params lose their placeholders once
        // filled.
        if (!m_rule.value("url").toString().contains(placeholder) &&
            !m_rule.value("params").toString().contains(placeholder))
            continue;
        // A value the call already has is not asked for again, and outside H.323 nothing is
        // requested, so the wait stays at its base length.
        if (!(m_sessionDetails.*row.value).isEmpty() || !m_environment.isH323())
            continue;
        const int button = m_environment.featureIndex(row.feature);
        if (button < 0)
            continue;
        // Waits add up: with the fallbacks, two invoked features give 2500 + 1500 + 1500 = 5500
        // ms. A feature without a button has been skipped above and adds nothing.
        m_waitMs += m_environment.numberSetting(kFeatureWait, 1500);
        m_environment.invokeFeature(button);
        invoked = true;
    }
    if (invoked)
        WEQAUserInterfaceController::Instance()->raiseProcessScreenPopParameterStart();
    return invoked;
}

void ScreenPopParameterConverter::onTimeout()
{
    // The texts are filled before the signal goes out, so listeners can read m_url and m_params at
    // once.
    convertParams();
    WEQ_TRACE() << "ScreenPop ID = " << getScreenPopId() << " for SessionID = " << m_sessionDetails.callId;
    emit processParameterFinished(this);
}

void ScreenPopParameterConverter::convertParams()
{
    QString stationId;
    QString agentId;
    // A failing settings or state read is logged and leaves the affected ids empty; the other
    // placeholders are still filled. If the station id read throws, the agent id is not read
    // either.
    try {
        stationId = m_environment.textSetting(kStationId);
        // State 0 means no agent is signed in, so "<a>" becomes empty even if an agent id is still
        // stored in the settings.
        if (m_environment.agentState() != 0)
            agentId = m_environment.textSetting(kAgentIdSetting);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kSppError) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(kSppCritical) << "Unexpected exception";
    }
    const SessionDetails& d = m_sessionDetails;
    // Only these two triggers have a destination; for the others "<dest>" is replaced by an empty
    // text.
    const bool operation = getTrigger() == OutgoingTransferInitiated || getTrigger() == OutgoingConferenceInitiated;
    // The end time is start plus duration, added in 64 bits so that the sum does not wrap: start
    // 1000 and duration 60 give "1060".
    const QString raw[] = {d.displayName,
                           d.getRemotePartyNumber(),
                           d.collectedDigits,
                           d.kxzName,
                           d.uuiInfo,
                           QString::number(d.startTime),
                           QString::number(qint64(d.startTime) + d.duration),
                           QString::number(m_environment.now()),
                           agentId,
                           stationId,
                           d.xkld,
                           d.zuop,
                           d.inKxzTime,
                           operation ? d.operationText : QString()};
    const bool application = getType() == SPT_Application;
    std::vector<std::pair<QString, QString>> values;
    for (size_t i = 0; i < std::size(kPlaceholders); ++i) {
        QString value = raw[i];
        // For a program, a value such as A "B" becomes A 'B' and cannot end a quoted argument
        // early. For the browser kinds, a&b becomes a%26b and stays one query value; the encoding
        // works on UTF-8, so its result is plain Latin-1.
        if (application)
            value.replace('"', '\'');
        else
            value = QString::fromLatin1(QUrl::toPercentEncoding(value));
        values.emplace_back(QLatin1String(kPlaceholders[i]), value);
    }
    const QString url = m_rule.value("url").toString();
    // A program path is taken as written, and placeholders in it only cause a warning. The
    // parameters below are filled for every kind.
    if (application) {
        if (HasPlaceholder(url))
            WEQ_TRACE().SetLevel(kSppWarning)
                << "Placeholders are not filled in the program path of ScreenPop ID = " << getScreenPopId();
        m_url = url;
    } else {
        m_url = Fill(url, values);
    }
    m_params = Fill(m_rule.value("params").toString(), values);
}
