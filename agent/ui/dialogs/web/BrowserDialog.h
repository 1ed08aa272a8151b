#pragma once
// The embedded browser's window ("BrowserWindow"): one tab per page
// (BrowserTab), Back, Forward and Refresh left of the tabs, at most 20
// tabs. At the limit the agent is asked whether the oldest tab (the one
// opened or reused longest ago) is to be reused; Always reuses it without
// asking for the rest of the window's life. The last tab has no close
// button; closing the window only hides it. The pages' click-to-dial
// requests come out as clickToDial.
//
// GUI thread only.
#include "agent/widgets/CustomFrame.h"

#include <QIcon>
#include <QMap>
#include <map>

class BrowserTab;
class CPolicyManager;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

class BrowserDialog : public CCustomFrame {
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 20;

    BrowserDialog(CPolicyManager* policyManager, QWidget* parent);

    void openUrl(const QString& url);
    bool hasTabs() const;
    // Fits the tabs' width rule of the window's style sheet to the tab bar.
    void updateTabBarStyleSheet();

signals:
    void clickToDial(const QString& number);
    void finished();

public slots:
    void adjustLocation(const QString& url);
    void adjustTitle(const QString& title);
    void iconChangedSlot(const QIcon& icon);
    void onTabCloseBtnClicked(int aTab);

private slots:
    void onMaxTabDlgUserChoice(int result);
    void onCurrentIndexChanged(int ind);
    void onBackBtnClicked();
    void onForwardBtnClicked();
    void onRefreshBtnClicked();
    void onCheckNavigationBtnAvailability();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupUIWidgets();
    // Reads the click-to-dial script bundle and the dial-code rules once.
    void loadScripts();
    void replaceOldestTab(const QString& url);
    void updateClosable();
    int senderTab() const;
    BrowserTab* currentControl() const;

    QVBoxLayout* m_pVerticalLayout = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QToolButton* m_pRefresh = nullptr;
    CPolicyManager* m_pPolicyManager;
    QString m_scriptBundle;
    QMap<int, QString> m_dialCodeRules;
    std::map<int, BrowserTab*> m_tabAges;
    int m_nextOpening = 0;
    bool m_alwaysReuse = false;
};
