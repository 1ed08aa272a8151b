#pragma once
// Alt combinations in a window's text fields. X11 gives Alt+letter the
// letter's text, so a focused line edit or number box would type it and
// the window's key-press handler would never see it. Installed on the
// application for one window (its parent), the filter hands a press with
// Alt (without Ctrl) into any widget of that window to KeyStrokes when a
// command has that combination, and the field gets nothing; other presses
// go on as before.
#include <QObject>

class QWidget;

class AltKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit AltKeyFilter(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
