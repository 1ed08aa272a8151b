#pragma once
// A typed setting: a line edit beside the label with a validity mark between
// them. The validator decides what is acceptable; a disabled frame, or one
// the user hid, counts as valid. The mark and the edit carry "isValid" for
// the style sheet and the mark's tooltip holds the validation message while
// the value is not acceptable; `validationStateChanged` comes only when the
// validity changes. The check runs after every edit and when the edit loses
// the focus, not when a value is loaded: the dialog asks for it then.
#include "LabelledConfigFrame.h"

#include <QLineEdit>

class QValidator;

class TextEditFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit TextEditFrame(QWidget* parent = nullptr);

    QVariant getValue() const override;
    void setValue(const QVariant& value) override;
    bool isValid() const override;
    QString unmetRules() const override;

    // The validator is created by the caller with the frame as its parent.
    void setValidator(const QValidator* validator);
    void setValidationMessage(const QString& message);
    void setEchoMode(QLineEdit::EchoMode mode);
    void setReadOnly(bool readOnly);

signals:
    void textEdited(const QString& text);

public slots:
    void updateValidationState() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* m_pLineEdit;

private:
    QLabel* m_pValidationLabel;
    QString m_validationMessage;
    bool m_lastValid = true;
};
