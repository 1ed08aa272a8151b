#pragma once
// ErrorPopUpWindow: the frameless pop-up with an error icon and one line of
// bold text that the main window opens under its error button to say why
// the station is not working. It closes itself, as any pop-up, when the
// agent clicks elsewhere. GUI thread only.
#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;

class ErrorPopUpWindow : public QFrame {
    Q_OBJECT
public:
    explicit ErrorPopUpWindow(QWidget* parent = nullptr);

    // The text, the window sized to it.
    void setErrorText(const QString& text);
    // Sized to its content and shown with its top-right corner at (x, y + 2)
    // in global coordinates; the label takes the focus.
    void popUpAt(int x, int y);

    QString errorText() const;

private:
    void fitToText();

    QHBoxLayout* horizontalLayout_3 = nullptr;
    QFrame* m_pErrorDescriptionFrame = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* m_pErrorDescriptionIcon = nullptr;
    QLabel* m_pErrorDescriptionLabel = nullptr;
};
