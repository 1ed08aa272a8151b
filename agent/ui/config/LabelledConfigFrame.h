#pragma once
// An item frame with the common label and explanatory line: the label
// "m_pMainTextLabel" and the line "m_pAltTextLabel" under it, styled by
// their "name"; texts shown with a left-to-right mark, the label's plain
// text as the accessible name of the editing control; the search matches
// the label. The concrete frames lay the two out beside their control.
#include "CustomConfigFrame.h"

class QHBoxLayout;
class QLabel;

class LabelledConfigFrame : public CustomConfigFrame {
    Q_OBJECT
public:
    explicit LabelledConfigFrame(QWidget* parent = nullptr);

    void setLabelText(const QString& text) override;
    void setAltText(const QString& text) override;
    bool matchesSearch(const QString& text) const override;
    QString labelText() const override;

protected:
    // The frame's layout: the label with the line under it, taking the
    // room, then what the frame adds beside them.
    QHBoxLayout* addRowLayout();
    // The control that takes the label as its accessible name (none when
    // not set).
    void setAccessibleControl(QWidget* control) { m_accessibleControl = control; }

    QLabel* m_pMainTextLabel;
    QLabel* m_pAltTextLabel;

private:
    QWidget* m_accessibleControl = nullptr;
};
