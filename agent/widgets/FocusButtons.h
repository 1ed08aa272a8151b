// Push and tool buttons that draw a visible focus frame for keyboard users:
// a 2-pixel rounded rgb(20, 115, 230) frame, only while they have focus.
#pragma once

#include <QPushButton>
#include <QToolButton>

class CPushButtonFocus : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CCustomPushButton : public CPushButtonFocus {
    Q_OBJECT
public:
    using CPushButtonFocus::CPushButtonFocus;
};

class CToolButtonFocus : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
