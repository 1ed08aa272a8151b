#pragma once
// A top entry of the settings dialog's navigation tree: a header button and,
// under it, the frame of its sub-buttons, which opens and closes. Space and
// mouse presses on the header toggle it, Right opens it, Left closes it; the
// press still reaches the header button. Which button is checked and what a
// click does belong to the dialog.
#include <QWidget>

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QRadioButton;
class QVBoxLayout;

class GroupButton : public QWidget {
    Q_OBJECT
public:
    explicit GroupButton(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setButtonsObjectName(const QString& name);
    QRadioButton* headerButton() const { return m_headerButton; }
    // Adopts a sub-button made by the dialog; they show in the order added.
    void addButton(QAbstractButton* button);
    bool isExpanded() const { return m_expanded; }
    // Opens or closes the sub-buttons' frame, as the keys and presses do.
    void setExpanded(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_verticalLayout;
    QHBoxLayout* m_horizontalLayout_3;
    QRadioButton* m_headerButton;
    QFrame* m_buttonsFrame;
    QVBoxLayout* m_buttonsLayout;
    bool m_expanded = false;
};
