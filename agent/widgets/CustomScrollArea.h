// A scroll area whose size hint follows its content (bounded in width), and
// which reports each change of the content's measured size.
#pragma once

#include <QScrollArea>

class CCustomScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CCustomScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void sizeChanged();

protected:
    bool event(QEvent* event) override;

private:
    // The content's size hint when the area resizes it, else its size.
    QSize measureContent() const;

    mutable QSize contentSize;
};
