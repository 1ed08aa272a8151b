#pragma once
// A setting chosen among a few values: one radio button per value in a
// column under the label; the value is the checked button's, -1 for none.
#include "LabelledConfigFrame.h"

class QButtonGroup;
class QVBoxLayout;

class RadioButtonsFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit RadioButtonsFrame(QWidget* parent = nullptr);

    void setLabelText(const QString& text) override;
    QVariant getValue() const override;
    void setValue(const QVariant& value) override;

    // One button per text, with the value at the same place; lists of
    // different lengths build nothing.
    void setButtons(const QStringList& texts, const QList<int>& values);

signals:
    void buttonClicked(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* m_buttonGroup;
    QVBoxLayout* m_pRadioButtonLayout;
};
