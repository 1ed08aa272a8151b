#pragma once
// One incoming-call pop-up: the caller's details, Accept and close. It is a
// frameless top-level dialog that stays on top and is shown without taking
// the focus; it tells its owner when the mouse leaves it, so that a pop-up
// the agent may be about to click is not taken away under the pointer.
#include <QDialog>

#include <memory>

class CCallInfoDisplayController;
class CToolButtonFocus;
class QEvent;
class QLabel;
struct SessionDetails;

class CallNotification : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 282;
    static constexpr int kHeight = 137;

    explicit CallNotification(const SessionDetails& session, QWidget* parent = nullptr);
    ~CallNotification() override;

    int sessionId() const { return m_sessionId; }
    bool isMouseOver() const { return m_isMouseOver; }
    void disableAcceptButton();

signals:
    void closeButtonClicked(int sessionId);
    void acceptButtonClicked(int sessionId);
    void canBeClosed(int sessionId);

private slots:
    void onCloseNotificationClicked();
    void onAcceptCallClicked();
    void mouseOver(QEvent* event);
    void mouseLeft(QEvent* event);

protected:
    bool event(QEvent* event) override;

private:
    void setupUi();

    QLabel* m_callPanelState = nullptr;
    CToolButtonFocus* m_btnClose = nullptr;
    QLabel* m_callInfoDisplay = nullptr;
    CToolButtonFocus* m_btnCallAccept = nullptr;
    std::unique_ptr<CCallInfoDisplayController> m_callInfoDisplayController;
    int m_sessionId;
    bool m_isMouseOver = false;
};
