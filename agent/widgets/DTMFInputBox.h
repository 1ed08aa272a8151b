// The DTMF field of the call panel: a back button (left) and a line edit
// that takes only the digits, "*" and "#".
#pragma once

#include "agent/widgets/ControlBoxFrame.h"

class CCustomLineEdit;

class CDTMFInputBox : public CControlBoxFrame {
    Q_OBJECT
public:
    explicit CDTMFInputBox(QWidget* parent = nullptr);

    // The "name" property of the field, which its focus handling reads.
    void setInputEditName(const QString& name);
    void setInputEditAccessibleName(const QString& text);
    void setPlaceholderText(const QString& text);
    void clear();
    QString text() const;
    void setText(const QString& text);
    // Appends to the field's text (digits dialled from the keyboard).
    void appendText(const QString& text);

    CCustomLineEdit* inputEdit() const { return m_inputEdit; }

signals:
    void textChanged(const QString& text);

private slots:
    void onLineEditFocusIn();

private:
    CCustomLineEdit* m_inputEdit;
};
