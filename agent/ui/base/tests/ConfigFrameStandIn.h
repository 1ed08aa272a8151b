#pragma once
// Stands in for the configuration dialog's settings item frame: records the
// flags the lock manager gives it.
#include <QFrame>

class CustomConfigFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    int flags = -1;
    int extra = -1;

public slots:
    void setDisabledFlags(int newFlags, int newExtra)
    {
        flags = newFlags;
        extra = newExtra;
    }
};
