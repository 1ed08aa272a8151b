#pragma once
// The device-services client's tests: the configuration manager of a data
// root of the test's own, the kit's device-services server on HTTPS with a
// certificate of a test CA that Qt trusts for the test, a folder for other
// certificates, the credential store double, and the client wired to a
// recording observer.
#include "RecordingObserver.h"
#include "agent/korp/KorpClient.h"
#include "agent/korp/KorpSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "core/base/TextConversion.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/KorpTrustedServer.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"

#include <QTest>

#include <gtest/gtest.h>

// Failures show Qt's texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << "{ \"" << texts.join("\", \"").toStdString() << "\" }";
}

namespace KorpTesting {

// Bound of every wait on the client: only reached when the result never
// comes.
constexpr int kBoundMs = 30000;

inline bool Logged(const std::string& text)
{
    return AppConfiguration::AppLogText().find(text) != std::string::npos;
}

class KorpTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Started());
        std::string error;
        ASSERT_TRUE(server.StartTrusted(error)) << error;
        WEQConfigurationModule::SetKorpPasswords(&passwords);
        client = std::make_unique<KorpClient>();
        for (int kind : {0, 1, 2})
            client->SetDownloadFolder(kind, QString::fromStdString(downloads.Path()) + "/" + QString::number(kind));
        ASSERT_EQ(client->Init(&observer), 0);
    }
    void TearDown() override
    {
        client.reset();
        WEQConfigurationModule::SetKorpPasswords(nullptr);
    }

    // Waits for the observer's first event of the name after `from` events.
    bool WaitFor(const QString& name, int from = 0)
    {
        return QTest::qWaitFor(
            [&] {
                for (int i = from; i < observer.events.size(); ++i)
                    if (observer.events.at(i).startsWith(name))
                        return true;
                return false;
            },
            kBoundMs);
    }
    std::string StoredRefreshToken() { return Utils::WideToUtf8(passwords.passwords[5]).GetString(); }
    QString Url(const std::string& url) const { return QString::fromStdString(url); }

    AppConfiguration config;
    TempDir dir;
    TempDir downloads;
    TestCa::CFolder certs{dir.Path()};
    TestPeers::CTrustedKorpServer server;
    TestDoubles::CKorpPasswords passwords;
    RecordingObserver observer;
    std::unique_ptr<KorpClient> client;
};

} // namespace KorpTesting
