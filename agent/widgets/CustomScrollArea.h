// A scroll area whose size hint follows its content (bounded in width), and
// which reports each change of the content's measured size.
#pragma once

#include <QScrollArea>

class CCustomScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CCustomScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Brings the content's layouts up to date now, innermost first, and
    // marks the area's geometry changed, so that the area's size hint (and
    // its window's) counts a widget just shown or hidden however deep in the
    // content. Left to themselves the layouts pass such a change up one
    // level per pass of the event loop, each as it handles its own request.
    void settleContent();

signals:
    void sizeChanged();

protected:
    bool event(QEvent* event) override;

private:
    // The content's size hint when the area resizes it, else its size.
    QSize measureContent() const;

    mutable QSize contentSize;
};
