#pragma once
// A list typed as plain text beside its labels; the value is the text,
// trimmed. Not found by the search.
#include "LabelledConfigFrame.h"

class QPlainTextEdit;

class ExclusionListFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit ExclusionListFrame(QWidget* parent = nullptr);

    bool matchesSearch(const QString& text) const override;
    QVariant getValue() const override;
    void setValue(const QVariant& value) override;

private:
    QPlainTextEdit* m_pPlainTextEdit;
};
