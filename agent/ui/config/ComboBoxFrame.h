#pragma once
// A setting chosen from a list: a styled combo box beside the label. The
// value is the current item's data, or its index for items without data;
// loading looks the value up among the data first, then takes it as an
// index. A disabled item is hidden from the drop-down list. A change of the
// current item signals `currentIndexChanged`, then `currentDataChanged`
// (only for items with data).
#include "LabelledConfigFrame.h"

class CStyledComboBox;

class ComboBoxFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit ComboBoxFrame(QWidget* parent = nullptr);

    QVariant getValue() const override;
    void setValue(const QVariant& value) override;

    void addItem(const QString& text, const QVariant& data = QVariant());
    void addItems(const QStringList& texts);
    void setItemEnabled(int index, bool enabled);
    bool isItemEnabled(int index) const;
    int findData(const QVariant& value) const;
    int findText(const QString& text) const;
    QString currentText() const;
    // What the box shows while no item is chosen.
    void setPlaceholderText(const QString& text);

signals:
    void currentIndexChanged(int index);
    void currentDataChanged(const QVariant& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onCurrentIndexChanged(int index);

private:
    CStyledComboBox* m_pComboBox;
};
