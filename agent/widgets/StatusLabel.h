// A status line: an icon and a text whose look follows the status value
// (0 idle, 1 in progress, 2 success, 3 failed) through the property
// "status".
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

class CStatusLabel : public QWidget {
    Q_OBJECT
public:
    explicit CStatusLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setStatus(const QString& text, int status);
    void setStatus(int status);

private:
    QLabel* iconLabel;
    QLabel* textLabel;
    QHBoxLayout* layout;
    int status = -1;
};
