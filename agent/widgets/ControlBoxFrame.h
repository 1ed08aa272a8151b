// The common part of the call panel's input boxes: a focus-aware tool
// button on the left of an input composite, whose focus the box passes on.
// A focus event the box itself receives is sent on to the composite's
// editor, so the composite's hint and "state" handling runs.
#pragma once

#include "agent/widgets/CustomFrame.h"

class CToolButtonFocus;
class QAbstractButton;

class CControlBoxFrame : public CCustomFrame {
    Q_OBJECT
public:
    // The left button's "name" property, and its accessible name and tool
    // tip.
    void setLeftButtonName(const QString& name);
    void setLeftButtonAccessibleName(const QString& text);

    CToolButtonFocus* leftButton() const { return m_leftButton; }

signals:
    void leftButtonClicked();

protected:
    explicit CControlBoxFrame(QWidget* parent);

    // The composite that takes the box's focus and its focus events.
    void setEditor(QWidget* composite);
    // A strong-focus tool button of the box.
    CToolButtonFocus* makeButton();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CToolButtonFocus* m_leftButton;
    QWidget* m_editor = nullptr;
};

namespace QeltoWidgets {

// A button's "name" property (with "type" "secondary_btn" when secondary).
void SetButtonName(QAbstractButton& button, const QString& name, bool secondary = false);
// A button's accessible name and tool tip.
void SetButtonAccessibleName(QAbstractButton& button, const QString& text);

} // namespace QeltoWidgets
