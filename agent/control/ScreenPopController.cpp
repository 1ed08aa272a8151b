#include "agent/control/ScreenPopController.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ScreenPopHelper.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

namespace {

constexpr int kSpcError = 3;
constexpr int kSpcWarning = 4;
constexpr int kConfirmCallbackName = 837;
constexpr int kCancelCallbackName = 842;
constexpr int kSpcInfo = 6;

// The stored columns after "id", in table order: the table is read by
// column position, so this order is the stored format.
const QStringList& StoredKeys()
{
    static const QStringList keys{"name", "url",      "params", "trigger",           "triggerOnlyForKXZ",
                                  "kxz",  "readOnly", "type",   "thirdpartyComplete"};
    return keys;
}

QString CreateStatement()
{
    return QString("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, %4 TEXT, %5 TEXT, "
                   "%6 INTEGER, %7 INTEGER, %8 TEXT, %9 INTEGER, %10 INTEGER, %11 INTEGER);")
        .arg(ScreenPopController::kTableName, "id", "name", "url", "params", "trigger", "triggerOnlyForKXZ", "kxz",
             "readOnly")
        .arg("type", "thirdpartyComplete");
}

QString InsertStatement()
{
    QStringList placeholders;
    for (const QString& key : StoredKeys())
        placeholders << ":" + key;
    return QString("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(ScreenPopController::kTableName, StoredKeys().join(", "), placeholders.join(", "));
}

QSqlDatabase Connection()
{
    QSqlDatabase db = QSqlDatabase::database(ScreenPopController::kConnectionName);
    return db;
}

} // namespace

ScreenPopController::ScreenPopController(std::unique_ptr<IScreenPopEnvironment> environment, QObject* parent)
    : QObject(parent),
      m_environment(environment ? std::move(environment) : std::make_unique<ProductionScreenPopEnvironment>())
{
    ScreenPopHelper::registerTriggerType();
    m_model.setDataMapping({{SPF_Id, "id"},
                            {SPF_Name, "name"},
                            {SPF_Url, "url"},
                            {SPF_Params, "params"},
                            {SPF_Trigger, "trigger"},
                            {SPF_ThirdpartyComplete, "thirdpartyComplete"},
                            {SPF_TriggerOnlyForKXZ, "triggerOnlyForKXZ"},
                            {SPF_KXZ, "kxz"},
                            {SPF_ReadOnly, "readOnly"},
                            {SPF_Type, "type"},
                            {SPF_UrlHolder, "urlHolder"},
                            {SPF_ApplicationPathHolder, "applicationPathHolder"}});
}

ScreenPopController::~ScreenPopController()
{
    clearParameterConverters();
    if (QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase::database(kConnectionName, false).close();
        QSqlDatabase::removeDatabase(kConnectionName);
    }
}

void ScreenPopController::init()
{
    WEQ_TRACE().SetLevel(kSpcInfo) << "Initializinng ScreenPopController";
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnectionName);
    if (!db.isValid()) {
        WEQ_TRACE().SetLevel(kSpcInfo) << "Database is not valid";
        return;
    }
    db.setDatabaseName(WEQConfigurationModule::DbFile());
    if (!db.open()) {
        WEQ_TRACE().SetLevel(kSpcError) << "Database was not opened." << db.lastError().text();
        return;
    }
    // A new settings database has no rules yet: the table is made here, as
    // the list reads it from now on.
    QSqlQuery create(db);
    if (!create.exec(CreateStatement()))
        WEQ_TRACE().SetLevel(kSpcError) << "Creating table " << kTableName << " failed";
    loadScreenPopList();
}

void ScreenPopController::loadScreenPopList()
{
    WEQ_TRACE().SetLevel(kSpcInfo) << "Load ScreenPops started";
    QList<MappedRecord> rules;
    QSqlDatabase db = Connection();
    if (db.isValid() && (db.isOpen() || db.open())) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QString("SELECT * FROM %1").arg(kTableName))) {
            WEQ_TRACE().SetLevel(kSpcError) << "Select failed on ScreenPops: " << query.lastError().text();
        }
        while (query.isActive() && query.next()) {
            rules << MappedRecord{{"id", query.value(0)},        {"name", query.value(1)},
                                  {"url", query.value(2)},       {"params", query.value(3)},
                                  {"trigger", query.value(4)},   {"triggerOnlyForKXZ", query.value(5).toBool()},
                                  {"kxz", query.value(6)},       {"readOnly", query.value(7).toBool()},
                                  {"type", query.value(8)},      {"thirdpartyComplete", query.value(9).toBool()},
                                  {"urlHolder", query.value(2)}, {"applicationPathHolder", query.value(2)}};
        }
    } else {
        WEQ_TRACE().SetLevel(kSpcError) << "Select failed on ScreenPops: " << db.lastError().text();
    }
    m_model.setRecords(rules);
    WEQ_TRACE().SetLevel(kSpcInfo) << "Load ScreenPops finished";
}

void ScreenPopController::saveScreenPopList()
{
    WEQ_TRACE().SetLevel(kSpcInfo) << "Save ScreenPops started";
    QSqlDatabase db = Connection();
    if (!db.isValid() || (!db.isOpen() && !db.open()) || !db.transaction()) {
        WEQ_TRACE().SetLevel(kSpcError) << "Save ScreenPops failed: " << db.lastError().text();
        return;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QString("DROP TABLE IF EXISTS %1;").arg(kTableName))) {
        WEQ_TRACE().SetLevel(kSpcError) << "dropping table is failed: " << query.lastError().text();
        db.rollback();
        return;
    }
    if (!query.exec(CreateStatement())) {
        WEQ_TRACE().SetLevel(kSpcError) << "Creating table " << kTableName << " failed";
        db.rollback();
        return;
    }
    query.prepare(InsertStatement());
    WEQ_TRACE() << "Screenpop model contains " << m_model.rowCount() << " items";
    bool partlyFailed = false;
    int row = 0;
    while (row < m_model.rowCount()) {
        MappedRecord rule = m_model.records().at(row);
        for (int i = 0; i < StoredKeys().size(); ++i)
            query.bindValue(i, rule.value(StoredKeys().at(i)));
        if (query.exec()) {
            rule.insert("id", query.lastInsertId().toInt());
            m_model.updateRecord(row, rule);
            ++row;
        } else {
            partlyFailed = true;
            m_model.removeRecord(row);
        }
    }
    query.finish();
    if (!db.commit()) {
        WEQ_TRACE().SetLevel(kSpcError) << "Save ScreenPops failed: " << db.lastError().text();
        db.rollback();
        return;
    }
    if (partlyFailed)
        WEQ_TRACE().SetLevel(kSpcError) << "Failed to save some ScreenPops to DB";
    m_model.setRecords(QList<MappedRecord>(m_model.records()));
    WEQ_TRACE().SetLevel(kSpcInfo) << "Save ScreenPops finished";
}

void ScreenPopController::saveScreenPopListIfChanged()
{
    if (m_model.isModified())
        saveScreenPopList();
}

void ScreenPopController::reloadScreenPopList()
{
    while (m_model.rowCount() > 0)
        m_model.removeRecord(m_model.rowCount() - 1);
    loadScreenPopList();
}

void ScreenPopController::addDefaultScreenPopListItem()
{
    addScreenPopListItem(MappedRecord{{"name", "New Rule"},
                                      {"url", "http://"},
                                      {"params", ""},
                                      {"trigger", IncomingCallRinging},
                                      {"triggerOnlyForKXZ", false},
                                      {"kxz", ""},
                                      {"readOnly", false},
                                      {"type", SPT_ExternalBrowser},
                                      {"urlHolder", ""},
                                      {"applicationPathHolder", ""}});
}

void ScreenPopController::addScreenPopListItem(const MappedRecord& record)
{
    MappedRecord rule = record;
    rule.insert("id", -1);
    m_model.addRecord(rule);
}

void ScreenPopController::removeScreenPopListItem(const QList<int>& rows)
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (int row : sorted) {
        if (row < 0 || row >= m_model.rowCount())
            WEQ_TRACE() << "incorrect row";
        else if (!m_model.records().at(row).value("readOnly").toBool())
            m_model.removeRecord(row);
    }
}

void ScreenPopController::updateScreenPopListItem(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= m_model.rowCount() || column < 0 || column >= m_model.columnCount()) {
        WEQ_TRACE() << "incorrect row or column";
        return;
    }
    MappedRecord rule = m_model.records().at(row);
    rule.insert(m_model.fieldName(column), value);
    m_model.updateRecord(row, rule);
}

void ScreenPopController::setScreenPopListModelMapping(const QMap<int, int>& mapping)
{
    m_model.setModelMapping(mapping);
}

bool ScreenPopController::isThirdPartyCompletionRequired(const SessionDetails& details)
{
    // Asked on "tCWEQAgent" under the control layer's screen-pop lock, so
    // the converters (GUI thread) are not read: a rule of a transfer or
    // conference never becomes Done, so they would not change the answer.
    const MappedRecord rule = findRule(details, false);
    return !rule.isEmpty() && isThirdPartyCompleteRequired(rule);
}

void ScreenPopController::processSession(const SessionDetails& details)
{
    std::vector<ScreenPopParameterConverter*> starting;
    {
        std::unique_lock<std::mutex> rules;
        if (m_rulesLock)
            rules = std::unique_lock<std::mutex>(*m_rulesLock);
        starting = matchSession(details);
    }
    for (ScreenPopParameterConverter* converter : starting)
        converter->startProcess();
}

std::vector<ScreenPopParameterConverter*> ScreenPopController::matchSession(const SessionDetails& details)
{
    bool handled = false;
    std::vector<ScreenPopParameterConverter*> starting;
    for (const auto& converter : m_converters) {
        if (converter->m_sessionDetails.callId != details.callId || !matchesTrigger(converter->m_rule, details))
            continue;
        switch (converter->m_state) {
        case Waiting: {
            const MappedRecord rule = findScreenPopForSession(details);
            if (!rule.isEmpty() && rule == converter->m_rule) {
                converter->m_sessionDetails = details;
                handled = true;
            } else {
                converter->m_state = Abandoned;
            }
            break;
        }
        case Done:
            handled = true;
            break;
        case AwaitingThirdParty: {
            handled = true;
            const MappedRecord rule = findScreenPopForSession(details);
            if (rule == converter->m_rule && isThirdPartyCompleteRequired(rule) && !details.consultCompleted) {
                converter->m_sessionDetails = details;
                converter->m_state = Waiting;
                starting.push_back(converter.get());
            }
            break;
        }
        case Abandoned:
            break;
        }
    }
    if (handled)
        return starting;
    const MappedRecord rule = findScreenPopForSession(details);
    if (rule.isEmpty())
        return starting;
    m_converters.push_back(std::make_unique<ScreenPopParameterConverter>(rule, details, *m_environment));
    ScreenPopParameterConverter* converter = m_converters.back().get();
    connect(converter, &ScreenPopParameterConverter::processParameterFinished, this,
            &ScreenPopController::onProcessParameterFinished);
    starting.push_back(converter);
    return starting;
}

void ScreenPopController::clearParameterConverters()
{
    m_converters.clear();
}

void ScreenPopController::onProcessParameterFinished(ScreenPopParameterConverter* converter)
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    if (converter->m_state != Waiting || m_environment->isServiceObservingActive()) {
        converter->m_state = Abandoned;
        hub->raiseProcessScreenPopParameterFinished();
        return;
    }
    const int type = converter->getType();
    if (type == SPT_ExternalBrowser || type == SPT_InternalBrowser) {
        const QString address = getFinalBrowserUrl(converter);
        const QUrl url(address, QUrl::StrictMode);
        const QString templ = converter->m_rule.value("url").toString();
        const int colon = templ.indexOf(':');
        const QString literalScheme =
            colon > 0 && !templ.left(colon).contains('<') ? templ.left(colon).toLower() : QString();
        const QString scheme = url.scheme().toLower();
        // A web address needs its host; another scheme only when the rule
        // itself names it.
        const bool web = scheme == "http" || scheme == "https";
        if (url.isValid() && !scheme.isEmpty() && (web ? !url.host().isEmpty() : scheme == literalScheme)) {
            emit openUrl(address, type == SPT_InternalBrowser);
            hub->raiseOpenUrl(address, type == SPT_InternalBrowser);
        } else {
            WEQ_TRACE().SetLevel(kSpcError) << "ScreenPop ID = " << converter->getScreenPopId()
                                            << " not opened: the address is not a valid web address";
        }
    } else if (type == SPT_Application) {
        const QString params = getFinalApplicationParams(converter);
        emit launchApp(converter->m_url, params);
        hub->raiseLaunchApp(converter->m_url, params);
    }
    converter->m_state = isOperationTrigger(converter->m_rule) ? AwaitingThirdParty : Done;
    hub->raiseProcessScreenPopParameterFinished();
}

QString ScreenPopController::getFinalBrowserUrl(const ScreenPopParameterConverter* converter) const
{
    if (!converter) {
        WEQ_TRACE().SetLevel(kSpcError) << "Parameter Converter is nullptr!";
        return QString();
    }
    QString text = converter->m_url;
    if (!converter->m_params.isEmpty())
        text += (text.contains('?') ? "&" : "?") + converter->m_params;
    if (!isThirdPartyCompleteRequired(converter->m_rule))
        return text;
    QUrl url(text, QUrl::TolerantMode);
    QUrlQuery query(url);
    const QString requestId = QString("%1=%2").arg("reqid").arg(converter->m_sessionDetails.requestId);
    const QString sessionId = QString::number(converter->m_sessionDetails.callId);
    const int trigger = converter->getTrigger();
    const struct {
        int setting;
        const char* emptyText;
        QString callback;
    } callbacks[] = {
        {kConfirmCallbackName, "Callback parameter name is empty!", getConfirmCallback(trigger, sessionId, requestId)},
        {kCancelCallbackName, "Cancel Callback parameter name is empty!",
         getCancelCallback(trigger, sessionId, requestId)},
    };
    for (const auto& callback : callbacks) {
        const QString name = m_environment->textSetting(callback.setting);
        if (name.isEmpty()) {
            WEQ_TRACE().SetLevel(kSpcError) << callback.emptyText;
        } else if (!callback.callback.isEmpty()) {
            query.removeAllQueryItems(name);
            query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(callback.callback)));
        }
    }
    if (query.isEmpty())
        return text;
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString ScreenPopController::getFinalApplicationParams(const ScreenPopParameterConverter* converter) const
{
    if (!converter) {
        WEQ_TRACE().SetLevel(kSpcError) << "Parameter Converter is nullptr!";
        return QString();
    }
    QString params = converter->m_params;
    if (!isThirdPartyCompleteRequired(converter->m_rule))
        return params;
    const QString requestId = QString("%1=%2").arg("reqid").arg(converter->m_sessionDetails.requestId);
    const QString sessionId = QString::number(converter->m_sessionDetails.callId);
    const int trigger = converter->getTrigger();
    const QString confirmName = m_environment->textSetting(kConfirmCallbackName);
    if (confirmName.isEmpty())
        WEQ_TRACE().SetLevel(kSpcError) << "Callback parameter name is empty!";
    else
        appendApplicationParameter(params, confirmName, getConfirmCallback(trigger, sessionId, requestId));
    const QString cancelName = m_environment->textSetting(kCancelCallbackName);
    if (cancelName.isEmpty())
        WEQ_TRACE().SetLevel(kSpcError) << "Cancel Callback parameter name is empty!";
    else
        appendApplicationParameter(params, cancelName, getCancelCallback(trigger, sessionId, requestId));
    return params;
}

namespace {

QString Callback(const char* command, const QString& sessionId, const QString& requestId)
{
    const QString prefix = QString("%1://%2/?%3=").arg("qelto-agent-call", command, "cid") + sessionId;
    return QString("%1&%2").arg(prefix, requestId);
}

} // namespace

QString ScreenPopController::getConfirmCallback(int trigger, const QString& sessionId, const QString& requestId)
{
    if (trigger == OutgoingTransferInitiated)
        return Callback("confirm-transfer", sessionId, requestId);
    if (trigger == OutgoingConferenceInitiated)
        return Callback("confirm-conference", sessionId, requestId);
    WEQ_TRACE().SetLevel(kSpcWarning) << "Unable to add callback to the url since trigger value is incorrect: "
                                      << trigger;
    return QString();
}

QString ScreenPopController::getCancelCallback(int trigger, const QString& sessionId, const QString& requestId)
{
    if (trigger == OutgoingTransferInitiated)
        return Callback("cancel-transfer", sessionId, requestId);
    if (trigger == OutgoingConferenceInitiated)
        return Callback("cancel-conference", sessionId, requestId);
    WEQ_TRACE().SetLevel(kSpcWarning) << "Unable to add cancel callback to the url since trigger value is incorrect: "
                                      << trigger;
    return QString();
}

void ScreenPopController::appendApplicationParameter(QString& params, const QString& name, const QString& value)
{
    if (value.isEmpty())
        return;
    if (!params.isEmpty())
        params += ' ';
    params += name + ' ' + value;
}

MappedRecord ScreenPopController::findScreenPopForSession(const SessionDetails& details) const
{
    return findRule(details, true);
}

MappedRecord ScreenPopController::findRule(const SessionDetails& details, bool skipOpened) const
{
    MappedRecord first;
    for (const MappedRecord& rule : m_model.records()) {
        if (!(skipOpened ? isScreenPopApplicable(rule, details) : isRuleForSession(rule, details)))
            continue;
        if (rule.value("triggerOnlyForKXZ").toBool())
            return rule;
        if (first.isEmpty())
            first = rule;
    }
    return first;
}

bool ScreenPopController::isScreenPopApplicable(const MappedRecord& rule, const SessionDetails& details) const
{
    return isRuleForSession(rule, details) && !isDone(rule, details);
}

bool ScreenPopController::isRuleForSession(const MappedRecord& rule, const SessionDetails& details)
{
    if (rule.value("id", -1).toInt() == -1)
        return false;
    if (rule.value("triggerOnlyForKXZ").toBool() && details.kxzName != rule.value("kxz").toString())
        return false;
    return matchesTrigger(rule, details);
}

bool ScreenPopController::isDone(const MappedRecord& rule, const SessionDetails& details) const
{
    for (auto it = m_converters.rbegin(); it != m_converters.rend(); ++it) {
        const ScreenPopParameterConverter& converter = **it;
        if (converter.getScreenPopId() == rule.value("id").toInt() &&
            converter.m_sessionDetails.callId == details.callId && converter.m_state == Done)
            return true;
    }
    return false;
}

bool ScreenPopController::matchesTrigger(const MappedRecord& rule, const SessionDetails& d)
{
    const bool incoming = !d.outgoing;
    const bool idle = d.callState == kCallStateIdle;
    const bool active = d.callState == kCallStateActive;
    switch (rule.value("trigger").toInt()) {
    case IncomingCallRinging:
        return incoming && (d.callState == kCallStateRinging || (d.consultUpdated && active));
    case IncomingCallAnswered:
        return incoming && active;
    case IncomingCallMissed:
        return incoming && idle && d.missed;
    case IncomingCallReleased:
        return incoming && idle && !d.missed && !d.remote;
    case OutgoingCallEstablished:
        return d.outgoing && active && !d.remote;
    case OutgoingCallReleased:
        return d.outgoing && idle && !d.missed && !d.remote;
    case OutgoingTransferInitiated:
        return d.pendingTransferCompletion;
    case OutgoingConferenceInitiated:
        return d.pendingConferenceCompletion;
    default:
        return false;
    }
}

bool ScreenPopController::isOperationTrigger(const MappedRecord& rule)
{
    const int trigger = rule.value("trigger").toInt();
    return trigger == OutgoingTransferInitiated || trigger == OutgoingConferenceInitiated;
}

bool ScreenPopController::isThirdPartyCompleteRequired(const MappedRecord& rule)
{
    return isOperationTrigger(rule) && rule.value("thirdpartyComplete").toBool();
}
