#pragma once
// H323StatsDisplayPool: presses an H.323 station's statistics buttons one
// at a time, one per tick of its timer, so that each display text the
// station shows can be put down to the button pressed last. The tick after
// the last button ends the pass with finished(). GUI thread only.
#include <QList>
#include <QObject>
#include <QTimer>

class H323StatsDisplayPool : public QObject {
    Q_OBJECT
public:
    explicit H323StatsDisplayPool(QObject* parent = nullptr);

    // (Re)starts a pass over the locations.
    void start(const QList<int>& locations);
    // Abandons a pass without finished().
    void stop();
    void setInterval(int milliseconds) { m_interval = milliseconds; }
    int interval() const { return m_interval; }
    // The location requested last; -1 when idle.
    int current() const { return m_current; }
    bool isActive() const { return m_timer.isActive(); }

signals:
    void finished();
    void refreshStatsButtons(const QList<int>& locations);

private slots:
    void onTimeout();

private:
    QTimer m_timer;
    int m_interval = 2000;
    QList<int> m_pending;
    int m_current = -1;
};
