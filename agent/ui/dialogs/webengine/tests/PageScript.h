#pragma once
// Test helper: runs a script in a page of the web engine and waits for its
// result (an invalid QVariant when none comes within the bound).
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

namespace WebTestKit {

inline QVariant RunScript(QWebEnginePage& page, const QString& script, int boundMs = 30000)
{
    QVariant result;
    bool done = false;
    page.runJavaScript(script, [&](const QVariant& r) {
        result = r;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, boundMs))
        return {};
    return result;
}

} // namespace WebTestKit
