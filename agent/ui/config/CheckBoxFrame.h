#pragma once
// A setting that is on or off: a check box beside the label; the value is 1
// or 0. Loading a value signals `toggled` even when the box already showed
// it, so that the items depending on it follow the loaded state.
#include "LabelledConfigFrame.h"

class QCheckBox;

class CheckBoxFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit CheckBoxFrame(QWidget* parent = nullptr);

    QVariant getValue() const override;
    void setValue(const QVariant& value) override;

signals:
    void toggled(bool checked);

private:
    QCheckBox* m_pCheckBox;
};
