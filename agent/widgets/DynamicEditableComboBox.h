// The transfer and conference target field: the dynamic combo, whose list
// holds the speed-dial contacts and the other lines, and the hint label
// below. The title label exists but takes no place in the layout.
#pragma once

#include "agent/widgets/EditableComboFrame.h"

class CDynamicEditableComboBox : public CEditableComboFrame {
    Q_OBJECT
public:
    explicit CDynamicEditableComboBox(QWidget* parent = nullptr);

    // No text (the selection stays); unless focused, the hint below.
    void clear();

signals:
    void comboBoxTextChanged(const QString& text);
};
