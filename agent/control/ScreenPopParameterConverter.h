#pragma once
// One screen pop under way: a copy of the rule and of the call's session
// record (replaced by the call's later updates), a wait (setting 806, plus
// 807 for each call-data feature asked for in H.323) and, when the wait
// ends, the rule's address and parameter texts filled with the call's data.
// Substituted values are made safe for the rule's kind: percent-encoded for
// the browser kinds; for a program its path is never filled and a double
// quote in a value becomes "'" (the launcher splits its arguments on
// double quotes). GUI thread only.
#include "agent/control/ScreenPopEnvironment.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

#include <QObject>
#include <QTimer>

enum ConverterState : qint32 { Waiting = 0, Done = 1, AwaitingThirdParty = 2, Abandoned = 3 };

class ScreenPopParameterConverter : public QObject {
    Q_OBJECT
public:
    ScreenPopParameterConverter(const MappedRecord& rule, const SessionDetails& session,
                                IScreenPopEnvironment& environment);
    ~ScreenPopParameterConverter() override;

    // Asks for missing call data, then starts the wait; a running wait is
    // stopped first.
    void startProcess();
    // Invokes the call-data features whose placeholder the texts use and
    // whose value the call lacks (H.323 only), each lengthening the wait;
    // true when any was invoked.
    bool requestMissingCallData();
    // Fills the texts from the rule and the current session record.
    void convertParams();

    int getScreenPopId() const { return m_rule.value("id").toInt(); }
    int getType() const { return m_rule.value("type").toInt(); }
    int getTrigger() const { return m_rule.value("trigger").toInt(); }
    int waitMs() const { return m_waitMs; }
    bool isWaiting() const { return m_timer.isActive(); }

    SessionDetails m_sessionDetails;
    const MappedRecord m_rule;
    QString m_url;
    QString m_params;
    ConverterState m_state = Waiting;

signals:
    void processParameterFinished(ScreenPopParameterConverter* paramConverter);

public slots:
    void onTimeout();

private:
    IScreenPopEnvironment& m_environment;
    QTimer m_timer;
    int m_waitMs;
};
Q_DECLARE_METATYPE(ScreenPopParameterConverter*)
