// A horizontal table header whose first section carries a check box that
// reports its state. Mode 0: sections other than 0 and 5 sort when clicked;
// modes 1 and 2: a press on section 0 makes the sections not clickable.
#pragma once

#include <QHeaderView>

class CheckboxHeaderView : public QHeaderView {
    Q_OBJECT
public:
    CheckboxHeaderView(int mode, QWidget* parent = nullptr);

    bool isChecked() const { return boxChecked; }
    // Stores the state; the box shows it at the next paint.
    void setChecked(bool checked) { boxChecked = checked; }

signals:
    void checkboxClicked(bool status);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void testCheckBox(const QPoint& position);

    int pressedSection = -1;
    bool pressedOnBox = false;
    bool boxChecked = false;
    int mode;
};
