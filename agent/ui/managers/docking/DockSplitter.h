// The splitter that arranges dock areas and nested splitters in a container.
#pragma once

#include <QSplitter>

class CDockSplitter : public QSplitter {
    Q_OBJECT
public:
    // A splitter with property "ads-splitter", children not collapsible and
    // no opaque resize.
    explicit CDockSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CDockSplitter() override;

    // Some child widget is visible relative to the splitter.
    bool hasVisibleContent() const;
};
