// The scrolling tab strip of a dock area: keys and wheel move between tabs,
// focus marks it, and dragging it out floats the whole area.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QScrollArea>

class CDockAreaWidget;
class CFloatingDockContainer;

class CTabsScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CTabsScrollArea(CDockAreaWidget* area);
    ~CTabsScrollArea() override;

signals:
    void nextTab();
    void previousTab();
    void showTabMenu();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void floatArea(const QPoint& dragStart);
    void setName(const char* name);

    QPoint m_dragStart;
    CDockAreaWidget* m_area;
    QPointer<CFloatingDockContainer> m_floating;
};
