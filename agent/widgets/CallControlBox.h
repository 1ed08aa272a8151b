// The work-code box of the call panel: an editable combo between a cancel
// (left) and a complete (right) button. Codes already added to the call
// carry a check mark in the list.
#pragma once

#include "agent/widgets/ControlBoxFrame.h"

#include <QMap>
#include <QRegExp>

class CCustomEditableComboBox;

class CCallControlBox : public CControlBoxFrame {
    Q_OBJECT
public:
    explicit CCallControlBox(QWidget* parent = nullptr);

    // The right button's "name" (secondary: with "type" "secondary_btn"),
    // and its accessible name and tool tip.
    void setRightButtonName(const QString& name, bool secondary = false);
    void setRightButtonAccessibleName(const QString& text);
    void setComboBoxAccessibleName(const QString& text);
    // The "name" property of the field, which its focus handling reads.
    void setEditorName(const QString& name);
    void setPlaceholderText(const QString& text);
    void setTitle(const QString& text);
    // No selection and no text.
    void clear();
    QString currentValue() const;
    void hideAltText();

    // The list of shown texts and their values; the edited text stays.
    void setItems(const QMap<QString, QString>& items);
    // Checks the item whose value is the text, adding it when missing.
    void markItem(const QString& text);
    void clearItemIcons();
    // Input restricted to the pattern.
    void setValidator(const QRegExp& pattern);

    CToolButtonFocus* rightButton() const { return m_rightButton; }
    CCustomEditableComboBox* comboBox() const { return m_comboBox; }

signals:
    void rightButtonClicked();

private:
    CToolButtonFocus* m_rightButton;
    CCustomEditableComboBox* m_comboBox;
};
