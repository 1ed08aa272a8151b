#pragma once
// CMainMenuWidget: the main-menu button at the left of the main window's top
// bar: the agent state's icon, text and timer and a chevron that points up
// while the menu is open. It opens its menu on press.
#include <QToolButton>

class QLabel;

class CMainMenuWidget : public QToolButton {
    Q_OBJECT
public:
    explicit CMainMenuWidget(QWidget* parent = nullptr);

    QLabel* statusIcon() const { return m_pStatusIcon; }
    QLabel* statusText() const { return m_pStatusText; }
    QLabel* timerLabel() const { return m_pTimer; }

public slots:
    void onMenuOpen();
    void onMenuClose();

protected:
    // The panel, and a blue focus ring while the button or its chevron has
    // the keyboard focus.
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_pStatusIcon = nullptr;
    QLabel* m_pStatusText = nullptr;
    QLabel* m_pTimer = nullptr;
    QLabel* m_pChevron = nullptr;
};
