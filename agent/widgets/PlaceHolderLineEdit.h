// A line edit with built-in menu, search and clear buttons inside its frame;
// the text margins leave room for the buttons shown.
#pragma once

#include <QLineEdit>

class CToolButtonFocus;
class QLabel;

class CPlaceHolderLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CPlaceHolderLineEdit(QWidget* parent = nullptr);

    void setSearchButtonVisible(bool visible);
    void setSearchLabelVisible(bool visible);

    CToolButtonFocus* menu() const { return menuButton; }

signals:
    void textCleared();
    void searchClicked();

public slots:
    void clearText();
    void showClearBtn(const QString& text);

private:
    void updateTextMargins();

    CToolButtonFocus* menuButton;
    CToolButtonFocus* clearButton;
    CToolButtonFocus* searchButton;
    QLabel* searchLabel;
    bool searchButtonShown = false;
    bool menuButtonShown = false;
    bool searchLabelShown = false;
};
