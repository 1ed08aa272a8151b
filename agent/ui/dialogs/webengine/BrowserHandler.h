#pragma once
// The object the page's click-to-dial scripts reach through the web channel
// under the name "BrowserHandler". A number is passed on only when, with
// its blanks removed, it is an optional "+" and 1 to 32 of the characters
// 0-9, "*" and "#"; anything else a page sends is logged and dropped.
#include <QObject>
#include <QString>

class BrowserHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void clickToDial(const QString& number);

public slots:
    void makeCall(const QString& number);
};
