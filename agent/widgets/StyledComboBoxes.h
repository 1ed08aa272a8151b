// The inner combo boxes of the input composites. They differ by class name
// only, which the style sheet tells apart; each makes its popup a frameless
// popup window without system shadow and with a translucent background, so
// the style sheet alone shapes it.
#pragma once

#include <QComboBox>

// Its size hints leave its edit field room for the widest item's text and
// for its placeholder (the style sheet's padding takes more than the plain
// style measures).
class CStyledComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CStyledComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize withRoomForItems(QSize hint) const;
};

class CStyledForCustomEditableComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CStyledForCustomEditableComboBox(QWidget* parent = nullptr);
};

// The transfer and conference target box: its list is rebuilt each time it
// opens, from the speed-dial contacts and then the other lines.
class CDynamicComboBox : public QComboBox {
    Q_OBJECT
public:
    // The item data role of a line's session id (the dialled address is
    // under Qt::UserRole).
    static constexpr int kSessionIdRole = Qt::UserRole + 1;

    explicit CDynamicComboBox(QWidget* parent = nullptr);

    void showPopup() override;

private:
    void addSpeedDials();
    void addOtherLines();
};
