#pragma once
// The licence-agreement page: the agreement text of one file of the
// installation (UTF-8, plain text or HTML) and the "I agree" box. A page of
// the first-run wizard and of EULAWindow, never a window of its own. GUI
// thread only.
#include <QDialog>

class QCheckBox;
class QLabel;
class QTextEdit;

class EULADialog : public QDialog {
    Q_OBJECT
public:
    // The owner has a slot enableNextButton(bool), which the box drives
    // unless the page is read-only (then the box is hidden). Throws
    // weq_error "EULA file cannot be opened" when the file cannot be read.
    EULADialog(const QString& path, QWidget* owner, bool readOnly);

    // Replaces the text; throws as the constructor does.
    void loadText(const QString& path);
    bool isAccepted() const;
    void setAccepted();
    void retranslate();

signals:
    void exitClicked();
    void enterPressed();
    void escPressed();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_topic;
    QTextEdit* m_textEdit;
    QCheckBox* m_checkBox;
};
