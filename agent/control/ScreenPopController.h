#pragma once
// The screen-pop rules: the model the configuration dialog edits
// (ScreenPopTableViewModel, fields as in ScreenPopHelper.h), stored in the
// table "ScreenPops" of agent.db through the connection
// "ScreenPopControllerConnection", and the matching of a call's session
// record to the rule that applies. GUI thread only.
#include "agent/control/ControlComponents.h"
#include "agent/control/ScreenPopEnvironment.h"
#include "agent/control/ScreenPopParameterConverter.h"
#include "agent/control/ScreenPopTableModel.h"

#include <QObject>

#include <memory>
#include <mutex>

class ScreenPopController : public QObject, public IScreenPopController {
    Q_OBJECT
public:
    static constexpr const char* kConnectionName = "ScreenPopControllerConnection";
    static constexpr const char* kTableName = "ScreenPops";

    // Null: the application's settings, features and session services.
    explicit ScreenPopController(std::unique_ptr<IScreenPopEnvironment> environment = nullptr,
                                 QObject* parent = nullptr);
    ~ScreenPopController() override;

    // Opens the connection to agent.db and loads the rules; a connection
    // that cannot be opened leaves the list empty (logged).
    void init() override;
    bool isThirdPartyCompletionRequired(const SessionDetails& details) override;
    AbstractMappedTableModel* getModel() override { return &m_model; }
    // A failed select leaves no rows (logged); the modified flag is clear.
    void loadScreenPopList() override;
    // Rewrites the table from the model in one transaction and gives the
    // rules their new ids. A failed drop or create rolls back and keeps
    // the model as it was, modified; a rule whose insert fails leaves the
    // model ("Failed to save some ScreenPops to DB").
    void saveScreenPopList() override;
    void saveScreenPopListIfChanged() override;
    // Drops unsaved edits: empties the model and loads again.
    void reloadScreenPopList() override;
    void addDefaultScreenPopListItem() override;
    void addScreenPopListItem(const MappedRecord& record) override;
    // Removes the rows from the highest down; read-only rules stay, rows
    // outside the list are logged.
    void removeScreenPopListItem(const QList<int>& rows) override;
    // Sets the field of the view column; a row or column outside the model
    // is logged ("incorrect row or column").
    void updateScreenPopListItem(int row, int column, const QVariant& value) override;
    void setScreenPopListModelMapping(const QMap<int, int>& mapping) override;
    void setRulesLock(std::mutex& lock) override { m_rulesLock = &lock; }
    // Hands the update to the call's waiting screen pops, or starts the
    // rule that applies: the rules are matched under the rules lock, the
    // screen pops (which may invoke call-data features) start after it.
    void processSession(const SessionDetails& details) override;
    void clearParameterConverters() override;
    const std::vector<std::unique_ptr<ScreenPopParameterConverter>>& converters() const { return m_converters; }

    // The filled address with the parameters ("?" or "&") and, for an
    // outside completion, the callback items named by 837 and 842. Empty
    // without a converter.
    QString getFinalBrowserUrl(const ScreenPopParameterConverter* converter) const;
    // The filled parameters, then the callback names and URLs.
    QString getFinalApplicationParams(const ScreenPopParameterConverter* converter) const;
    // "qelto-agent-call://confirm-transfer/?cid=<session>&reqid=<id>" (and
    // the conference and cancel twins); empty for another trigger.
    static QString getConfirmCallback(int trigger, const QString& sessionId, const QString& requestId);
    static QString getCancelCallback(int trigger, const QString& sessionId, const QString& requestId);
    static void appendApplicationParameter(QString& params, const QString& name, const QString& value);

    // The first applicable rule, a rule limited to a KXZ before any other;
    // an empty record when none applies.
    MappedRecord findScreenPopForSession(const SessionDetails& details) const;
    // A stored rule (id not -1), of the call's KXZ when limited to one,
    // whose trigger the record matches, not yet opened for the session.
    bool isScreenPopApplicable(const MappedRecord& rule, const SessionDetails& details) const;
    static bool matchesTrigger(const MappedRecord& rule, const SessionDetails& details);
    // Trigger 7 or 8 (a transfer or conference the agent starts).
    static bool isOperationTrigger(const MappedRecord& rule);
    // An operation trigger whose "thirdpartyComplete" is set.
    static bool isThirdPartyCompleteRequired(const MappedRecord& rule);

signals:
    void openUrl(const QString& url, bool useInternalBrowser);
    void launchApp(const QString& url, const QString& args);

public slots:
    // Opens the page or starts the program of a converter whose wait ended
    // (not while service observing is active); a page only when its address
    // is a valid URL of http, https or the scheme the rule itself names.
    void onProcessParameterFinished(ScreenPopParameterConverter* paramConverter);

private:
    // The first rule for the session, a KXZ-limited one first; skipOpened
    // leaves out the rules already opened for it.
    MappedRecord findRule(const SessionDetails& details, bool skipOpened) const;
    // Stored, of the call's KXZ when limited to one, matching the trigger.
    static bool isRuleForSession(const MappedRecord& rule, const SessionDetails& details);
    bool isDone(const MappedRecord& rule, const SessionDetails& details) const;
    // The matching of processSession: updates the converters of the call
    // and returns those to start (a new one, or one an operation restarts).
    std::vector<ScreenPopParameterConverter*> matchSession(const SessionDetails& details);

    std::unique_ptr<IScreenPopEnvironment> m_environment;
    ScreenPopTableViewModel m_model;
    std::vector<std::unique_ptr<ScreenPopParameterConverter>> m_converters;
    std::mutex* m_rulesLock = nullptr;
};
