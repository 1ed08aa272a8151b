#pragma once
// The call panel's key filter: installed on the widgets that hold the focus
// during a call, it turns typed DTMF characters into requests to open the
// DTMF input, and Escape, Return or Enter on another widget into the end of
// the DTMF entry. Looks at key presses only. GUI thread only.
#include <QObject>

class DTMFEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void raiseDTMFInitiatedFromKeyboard(const QString& key);
    void raiseDTMFInputFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
