#pragma once
// The start-up message shown before the sign-in completes: a read-only text
// and Continue. Closing the window counts as Continue.
#include "agent/widgets/CustomDialog.h"

class QTextEdit;

class DisclaimerDialog : public CCustomDialog {
    Q_OBJECT
public:
    explicit DisclaimerDialog(QWidget* parent = nullptr);

    // Plain or rich text, told apart as the text box does.
    void setText(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextEdit* m_text;
};
