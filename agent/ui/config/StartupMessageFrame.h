#pragma once
// The start-up message: a multi-line text without label (text that looks
// like rich text shows as such); the value is its plain text, trimmed.
#include "CustomConfigFrame.h"

class QTextEdit;

class StartupMessageFrame : public CustomConfigFrame {
    Q_OBJECT
public:
    explicit StartupMessageFrame(QWidget* parent = nullptr);

    QVariant getValue() const override;
    void setValue(const QVariant& value) override;

private:
    QTextEdit* m_pTextEdit;
};
