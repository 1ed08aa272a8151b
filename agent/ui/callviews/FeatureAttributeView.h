#pragma once
// FeatureAttributeView: the one-line editor a feature button shows in its
// own place while its feature needs a value: a reject button, a line edit
// starting with a fixed prompt naming the attribute, and an accept button.
// The real value is kept apart from the text shown, so that a prompt
// mentioning a password shows asterisks; the cursor stays behind the
// prompt. On accept, "cwc-code" must be 1 to 16 digits and
// "qelto-zq-reason-code" one digit and "#", or up to two digits; anything
// else ends in canceled(). In cancel-only mode the line reads "Cancel?" and
// cannot be edited. GUI thread only.
#include "agent/widgets/CustomFrame.h"

#include <QString>

class QLineEdit;
class CToolButtonFocus;

class FeatureAttributeView : public CCustomFrame {
    Q_OBJECT
public:
    FeatureAttributeView(const QString& attributeName, const QString& prompt, bool cancelOnly, bool agentLogout,
                         QWidget* parent, const QString& value);

    QString attributeName() const { return m_attributeName; }
    QWidget* lastTabWidget() const;

signals:
    void accepted(const QString& value);
    void canceled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onAcceptInput();
    void onTextChanged(const QString& text);
    void onCursorPositionChanged(int oldPosition, int newPosition);
    void hidePasswordText();

private:
    QString m_attributeName;
    QString m_value;
    QLineEdit* m_lineEdit;
    QString m_prompt;
    CToolButtonFocus* m_acceptButton;
    CToolButtonFocus* m_rejectButton;
    bool m_cancelOnly;
};
