#pragma once
// StatsConsole: the agent's statistics window. One row per statistic the
// station offers as a button: agent statistics displays ("kiv-display"),
// queue statistics ("q-calls") and, on an H.323 station, its display-based
// statistics buttons and the phone's display. The console asks the call
// server for the figures (refreshStatsButtons: the data buttons all at
// once, the H.323 buttons one by one through its display pool) and writes
// the answers it is handed into its rows. The refresh period ("Refresh
// timer", setting 841 in seconds, 0 manual) and the pool's spacing
// ("Feature timer") are chosen in its menu, where rows are also shown and
// hidden. GUI thread only.
#include "agent/control/FeatureModel.h"
#include "agent/ui/callviews/H323StatsDisplayPool.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "agent/widgets/CustomFrame.h"

#include <QList>

class CAgentKivmetrInfo;
class CAgentQStatsButtonInfo;
class CAgentQStatsInfo;
class CToolButtonFocus;
class QAction;
class QMenu;
class QTableView;
class QTimer;

class StatsConsole : public CCustomFrame {
    Q_OBJECT
public:
    explicit StatsConsole(QWidget* parent = nullptr);

    void readRefreshSetting();
    void updateQStats(const CAgentQStatsInfo& info);
    void updateQStatsRow(const CAgentQStatsButtonInfo& button);
    void updateKivmetr(const CAgentKivmetrInfo& info);
    void updateKivmetrRow(int location, const QString& name, const QString& text);
    void processDisplayText(const QString& text);
    // The H.323 location the pool requested last; -1 without H.323 buttons.
    int currentH323Button() const;
    void pauseRefresh();
    void resumeRefresh();

    // For the window's owner and its tests.
    H323StatsDisplayPool& pool() { return m_pool; }
    int refreshInterval() const { return m_refreshInterval; }
    const QList<MappedRecord>& rows() const { return m_rows; }
    QMenu* chooseMenu() const { return m_chooseMenu; }
    QMenu* refreshMenu() const { return m_refreshMenu; }
    QMenu* featureMenu() const { return m_featureMenu; }
    QTimer* refreshTimer() const { return m_refreshTimer; }

signals:
    void refreshStatsButtons(const QList<int>& locations);

public slots:
    void onButtonListUpdated(const FeatureModelList& models);
    void onRefreshClicked();
    void refreshTimerTriggered(QAction* action);
    void featureTimerTriggered(QAction* action);
    void chooseTriggered(QAction* action);
    void onClearClicked();
    void onRefreshH323KivmetrCompleted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setupWidgets();
    void buildTimerMenus();
    void updateItemsCount();
    void setDisplayMessage(const QString& text);
    // Sets "data" of every row with the name, or appends one; then hands
    // the rows to the model. False when the view has no statistics model.
    bool setRowData(const QString& name, const QVariant& data);
    void publishRows();
    bool hasStatsModel() const;

    CToolButtonFocus* m_pBtnClear = nullptr;
    CToolButtonFocus* m_pBtnRefresh = nullptr;
    CToolButtonFocus* m_pBtnChooseMenu = nullptr;
    QTableView* m_pTableView = nullptr;
    QMenu* m_chooseMenu = nullptr;
    QMenu* m_refreshMenu = nullptr;
    QMenu* m_featureMenu = nullptr;
    QTimer* m_refreshTimer = nullptr;
    int m_refreshInterval = -1;
    QList<MappedRecord> m_rows;
    QList<int> m_statsButtons;
    QList<int> m_h323Buttons;
    H323StatsDisplayPool m_pool;
    int m_normalButton = -1;
};
