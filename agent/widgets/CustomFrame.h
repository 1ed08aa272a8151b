// The frame most panels and windows derive from: drawn by the style sheet
// alone, it reports the mouse entering and leaving; its composite
// subclasses report their inner editor's focus.
#pragma once

#include <QFrame>

class CCustomFrame : public QFrame {
    Q_OBJECT
public:
    explicit CCustomFrame(QWidget* parent = nullptr);

signals:
    void leave();
    void enter();
    void focusIn(QWidget* sender);
    void focusOut(QWidget* sender);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
