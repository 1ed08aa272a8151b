#pragma once
// The SSL-error prompt of the tests: registered while it lives, it counts
// its questions and keeps the last one open.
#include "agent/ui/dialogs/webengine/BrowserControl.h"
#include "agent/ui/dialogs/web/SSLErrorPrompt.h"

#include <QPointer>
#include <QTest>

class RecordingPrompt : public ISSLErrorPrompt {
public:
    RecordingPrompt() { BrowserControl::setSSLErrorPrompt(this); }
    ~RecordingPrompt() override { BrowserControl::setSSLErrorPrompt(nullptr); }
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;

    SSLErrorQuestion* ask(QWidget* parent, const QMap<QString, QString>& hosts) override
    {
        ++asked;
        last = new SSLErrorQuestion(parent, hosts);
        last->show();
        return last;
    }
    // True once `count` questions were asked (bounded wait).
    bool WaitForQuestion(int count)
    {
        return QTest::qWaitFor([&] { return asked >= count; }, 30000);
    }

    int asked = 0;
    QPointer<SSLErrorQuestion> last;
};
