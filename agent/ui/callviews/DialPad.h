#pragma once
// The telephone keypad window: ten digits, star, pound, remove digit, dial
// and redial. Every key press leaves as buttonClickedOnDialpad with its
// UIKeys value, the redial button as riseRedialButtonClicked. The keyboard
// drives the same buttons (an animated click), so typed and clicked keys
// reach the listeners alike. Keeps no number of its own. GUI thread only.
#include "agent/ui/base/UIKeys.h"
#include "agent/widgets/CustomFrame.h"

class QGridLayout;
class QKeyEvent;
class QSignalMapper;
class QToolButton;
class QVBoxLayout;

class DialPad : public CCustomFrame {
    Q_OBJECT
public:
    // The mapper index of the redial button; never emitted as a key.
    static constexpr int kRedialIndex = 14;
    // How long a key press shows its button pressed before it clicks.
    static constexpr int kAnimatedClickMs = 150;

    explicit DialPad(QWidget* parent = nullptr);

    // Disables (true) or enables the dial and redial buttons together.
    void disableNewCallDialing(bool disable);
    // Resizes the window to its minimum size hint.
    void adjustWindowSize();

signals:
    void riseRedialButtonClicked();
    void buttonClickedOnDialpad(UIKeys key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void onDigitClicked(int buttonIndex);

private:
    void buildForm();
    void setupUIWidgets();
    QToolButton* addButton(const char* objectName, const char* styleName, int row, int column,
                           const QString& accessibleName, const QString& toolTip);

    QVBoxLayout* verticalLayout = nullptr;
    CCustomFrame* m_pDialpadBody = nullptr;
    QGridLayout* gridLayout = nullptr;
    QToolButton* m_pBtn0 = nullptr;
    QToolButton* m_pBtn1 = nullptr;
    QToolButton* m_pBtn2 = nullptr;
    QToolButton* m_pBtn3 = nullptr;
    QToolButton* m_pBtn4 = nullptr;
    QToolButton* m_pBtn5 = nullptr;
    QToolButton* m_pBtn6 = nullptr;
    QToolButton* m_pBtn7 = nullptr;
    QToolButton* m_pBtn8 = nullptr;
    QToolButton* m_pBtn9 = nullptr;
    QToolButton* m_pBtnStar = nullptr;
    QToolButton* m_pBtnPound = nullptr;
    QToolButton* m_pBtnBackspace = nullptr;
    QToolButton* m_pBtnDial = nullptr;
    QToolButton* m_pBtnRedial = nullptr;
    QSignalMapper* m_pSignalMapper = nullptr;
};
