// A tool button that paints its pressed and released looks with the next
// pass of the event loop: Qt's buttons repaint at once, before their pressed
// and clicked signals, and a repaint paints every widget of the window that
// waits for one, so that the click's work (a call's request) waited for the
// window's drawing. The button's own handlers of pressed and released give
// the paint back to the event loop before any other handler runs. It looks
// like any QToolButton: the style sheet's rules of QToolButton select it.
#pragma once

#include <QToolButton>

class CDeferredPaintToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit CDeferredPaintToolButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs one of Qt's mouse handlers with the button's updates held.
    template <typename Handler>
    void withPaintDeferred(Handler handler);
    void resumeUpdates();

    bool m_updatesHeld = false;
};
