#pragma once
// Watches the application object for the file-open event through which a
// URL of the scheme reaches a running program, and hands its command to the
// application bridge (which executes it). Every event goes on to its
// receiver. GUI thread.
#include <QObject>

class ApplicationEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
