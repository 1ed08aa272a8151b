// A text field: a title, the line edit and a hint label below that shows
// only while the field has focus (never for the call panel's DTMF field).
#pragma once

#include "agent/widgets/InputFrame.h"

#include <QLineEdit>

class QLabel;
class QValidator;

class CCustomLineEdit : public CInputFrame {
    Q_OBJECT
public:
    explicit CCustomLineEdit(QWidget* parent = nullptr);

    // An empty title hides the title label.
    void setTitle(const QString& text);
    QString text() const;
    void setText(const QString& text);
    void clear();
    void setEchoMode(QLineEdit::EchoMode mode);
    void setValidator(const QValidator* validator);
    // The editor's placeholder and the hint.
    void setPlaceholderText(const QString& text);

    QLineEdit* lineEdit() const { return m_lineEdit; }
    QLabel* altTextLabel() const { return m_altTextLabel; }

signals:
    void textChanged(const QString& text);

public slots:
    // Text set while the hint is the placeholder moves it to the label
    // (whose visibility stays).
    void onTextChanged(const QString& text);

protected:
    void editorFocusOut() override;
    void editorFocusIn() override;

private:
    QLabel* m_titleLabel;
    QLabel* m_altTextLabel;
    QString m_hintText;
    QLineEdit* m_lineEdit;
};
