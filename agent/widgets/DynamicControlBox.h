// The transfer and conference box of the call panel: the dynamic target
// field between a cancel (left) and a confirm (right) button; while the
// operation is pending a label replaces the field.
#pragma once

#include "agent/widgets/ControlBoxFrame.h"

#include <QMetaObject>

class CDynamicEditableComboBox;
class QLabel;

class CDynamicControlBox : public CControlBoxFrame {
    Q_OBJECT
public:
    explicit CDynamicControlBox(QWidget* parent = nullptr);

    void setRightButtonName(const QString& name, bool secondary = false);
    // The right button's accessible name and tool tip.
    void setRightButtonAccessibleName(const QString& text);
    void setComboBoxAccessibleName(const QString& text);
    // The "name" property of the inner combo.
    void setEditorName(const QString& name);
    void setPlaceholderText(const QString& text);
    // No text; the selection stays.
    void clear();
    QString currentValue() const;
    void hideAltText();

    // The session id of the other line whose entry the text names exactly;
    // -1 for anything else (a typed number, a contact).
    int currentLineId() const;
    // The pending label instead of the field, or back.
    void setPending(bool pending);
    void setPendingText(const QString& text);
    // followText: the button is enabled while the field holds text, from
    // now on; otherwise enabled as given, and no longer following.
    void setRightButtonEnabled(bool enabled, bool followText);
    bool isRightButtonEnabled() const;
    void hideRightButton();

    CToolButtonFocus* rightButton() const { return m_rightButton; }
    QLabel* pendingLabel() const { return m_pendingLabel; }
    CDynamicEditableComboBox* comboBox() const { return m_comboBox; }

signals:
    void rightButtonClicked();

private slots:
    void onComboBoxTextChanged(const QString& text);
    void onComboBoxFocusIn();

private:
    CToolButtonFocus* m_rightButton;
    QLabel* m_pendingLabel;
    CDynamicEditableComboBox* m_comboBox;
    QMetaObject::Connection m_followText;
};
