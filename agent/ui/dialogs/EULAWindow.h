#pragma once
// The licence agreement in a window of its own: at start-up it asks for
// the acceptance of the current version (Launch stores it), from the
// settings dialog it shows the text for reading only. GUI thread only.
#include <QDialog>

class CPushButtonFocus;
class EULADialog;

class EULAWindow : public QDialog {
    Q_OBJECT
public:
    // Throws weq_error "EULA file cannot be opened" when the file cannot be
    // read.
    EULAWindow(const QString& path, bool readOnly, QWidget* parent = nullptr);

    // The settings dialog's viewer: the read-only window, shown without
    // waiting; when the agreement cannot be read, an error box instead and
    // null: a missing help text must not end a running agent.
    static EULAWindow* openViewer(const QString& path, QWidget* parent);

public slots:
    void enableNextButton(bool on);
    void launch();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accept_();

    EULADialog* m_page;
    CPushButtonFocus* m_exitButton;
    CPushButtonFocus* m_nextButton;
    bool m_readOnly;
};
