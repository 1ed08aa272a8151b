#pragma once
// The control-manager client's tests: the configuration manager of a data
// root of the test's own (with its settings database), the kit's
// control-manager server on HTTPS with a certificate Qt trusts for the
// test, the credential store double, and the accessor with a token source
// of the test's own, driven through its adaptor and reporting to a
// recording observer.
#include "agent/brexn/BREXNAccessor.h"
#include "agent/brexn/BREXNAdaptor.h"
#include "agent/brexn/tests/ReaderTesting.h"
#include "agent/brexn/tests/RecordingBrexnObserver.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "testing/BrexnServerPeer.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/TempDir.h"
#include "testing/TrustedServer.h"

#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace BrexnTest {

// Bound of every wait on the client: only reached when the result never
// comes.
constexpr int kBoundMs = 30000;

// Tokens by the host they are for: the initial token, and the answer to
// each known challenge; the calls are recorded.
struct FakeTokens : Brexn::INegotiateTokenSource {
    QByteArray InitialToken(const QString& host) override
    {
        calls << "initial " + host;
        return initial;
    }
    QByteArray AnswerToken(const QString& host, const QByteArray& challenge) override
    {
        calls << "answer " + host + " " + QString::fromLatin1(challenge);
        return answers.value(challenge);
    }
    QByteArray initial;
    QMap<QByteArray, QByteArray> answers;
    QStringList calls;
};

class BrexnClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Started());
        std::string error;
        ASSERT_TRUE(server.StartTrusted(error)) << error;
        WEQConfigurationModule::SetKorpPasswords(&passwords);
        auto fake = std::make_unique<FakeTokens>();
        tokens = fake.get();
        accessor = std::make_unique<Brexn::BREXNAccessor>(std::move(fake));
        ASSERT_EQ(adaptor.Init(accessor.get(), &observer, Folder()), 0);
        ASSERT_EQ(adaptor.SetServerAddress(QString::fromStdString(server.BaseUrl())), 0);
    }
    void TearDown() override
    {
        accessor.reset();
        WEQConfigurationModule::SetKorpPasswords(nullptr);
    }

    QString Folder() const { return QString::fromStdString(folder.Path()) + "/BrexnConfig"; }
    // Waits for the run's end and gives its code (-1 when none came).
    int Finished()
    {
        const bool ended = QTest::qWaitFor([this] { return !observer.Named("finished").isEmpty(); }, kBoundMs);
        return ended ? observer.Named("finished").first().section(' ', 1).toInt() : -1;
    }
    bool WaitFor(const QString& name)
    {
        return QTest::qWaitFor([&] { return !observer.Named(name).isEmpty(); }, kBoundMs);
    }

    AppConfiguration config;
    TestPeers::CTrustedServer<TestPeers::CBrexnServer> server;
    TestDoubles::CKorpPasswords passwords;
    TempDir folder;
    RecordingBrexnObserver observer;
    FakeTokens* tokens = nullptr;
    std::unique_ptr<Brexn::BREXNAccessor> accessor;
    Brexn::BREXNAdaptor adaptor;
};

} // namespace BrexnTest
