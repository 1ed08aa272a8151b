// Push and tool buttons that draw a visible focus frame for keyboard users:
// a 2-pixel rounded rgb(20, 115, 230) frame, only while they have focus.
#pragma once

#include "agent/widgets/DeferredPaintToolButton.h"

#include <QPushButton>
#include <QSpacerItem>

class QLabel;

class CPushButtonFocus : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button of an icon label, a spacer and a text label in a row of its
// own; the skin styles the labels by their "name" properties. Mouse
// tracking, strong focus and the pointing-hand cursor.
class CCustomPushButton : public CPushButtonFocus {
    Q_OBJECT
public:
    explicit CCustomPushButton(QWidget* parent = nullptr);
    // The text goes to the text label.
    explicit CCustomPushButton(const QString& text, QWidget* parent = nullptr);

    void setIconName(const QString& name);
    void setTextName(const QString& name);
    void setIconMinimumSize(int width, int height);
    void setIconMaximumSize(int width, int height);
    void CustomLabelSetText(const QString& text);
    // The gap between icon and text.
    void setSpacing(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* m_icon;
    QSpacerItem* m_spacer;
    QLabel* m_text;
};

// A tool button with the focus frame that paints its pressed and released
// looks with the next pass of the event loop (DeferredPaintToolButton.h).
class CToolButtonFocus : public CDeferredPaintToolButton {
    Q_OBJECT
public:
    using CDeferredPaintToolButton::CDeferredPaintToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
