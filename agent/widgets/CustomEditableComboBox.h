// The editable number field: a title, the editable combo and the hint label
// below. Its list maps shown texts to the values dialled.
#pragma once

#include "agent/widgets/EditableComboFrame.h"

#include <QMap>

class CCustomEditableComboBox : public CEditableComboFrame {
    Q_OBJECT
public:
    explicit CCustomEditableComboBox(QWidget* parent = nullptr);

    // The combo's accessible name and the title label's text.
    void setTitle(const QString& text);
    // No selection and no text; unless focused, the hint inside again.
    void clear();
    // Refills the list in key order; the text being edited stays.
    void setItems(const QMap<QString, QString>& items);

protected:
    // The call panel's number field keeps its hint out of the label.
    bool hintOnFocusIn() const override;
};
