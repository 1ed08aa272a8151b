// The styled message box all errors, questions and prompts go through: a
// fixed-size dialog with a message row and a row of buttons, titled by its
// kind of request and wide enough for its whole title, that deletes itself
// when closed. Its kinds are in
// MessageBoxKinds.h.
#pragma once

#include <QDialog>

class CPushButtonFocus;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class CCustomMessageBox : public QDialog {
    Q_OBJECT
public:
    CCustomMessageBox(int titleKind, QWidget* parent = nullptr);

    // Sets the message and the accessible name "<title> Message Box.\n<text>".
    void setText(const QString& text);
    virtual QString text() const;

    // The window title of a title kind.
    static QString TitleFor(int titleKind);
    // The title kind the box was made with.
    int kind() const { return titleKind; }

protected:
    // Closing from the window system neither accepts nor rejects.
    void closeEvent(QCloseEvent* event) override;

    // A focus-aware push button named "<dialog>_<suffix>" in the button row.
    CPushButtonFocus* addButton(const QString& text, const QString& suffix, bool primary);
    // The error image of the error kinds.
    CPushButtonFocus* makeIcon();

    QLabel* messageLabel = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* contentLayout = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    int titleKind;

private:
    // Keeps the box at least as wide as a title bar needs for its whole title.
    void keepRoomForTitle();
    // Gives the message label the room its whole text needs.
    void fitMessage();
};
