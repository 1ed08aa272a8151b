// Push and tool buttons that draw a visible focus frame for keyboard users:
// a 2-pixel rounded rgb(20, 115, 230) frame, only while they have focus.
#pragma once

#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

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

// A tool button that paints its pressed and released looks with the next
// pass of the event loop: Qt's buttons repaint at once, before their pressed
// and clicked signals, and a repaint paints every widget of the window that
// waits for one, so that the click's work (a call's request) waited for the
// window's drawing. The button's own handlers of pressed and released give
// the paint back to the event loop before any other handler runs.
class CToolButtonFocus : public QToolButton {
    Q_OBJECT
public:
    explicit CToolButtonFocus(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs one of Qt's mouse handlers with the button's updates held.
    template <typename Handler>
    void withPaintDeferred(Handler handler);
    void resumeUpdates();

    bool m_updatesHeld = false;
};
