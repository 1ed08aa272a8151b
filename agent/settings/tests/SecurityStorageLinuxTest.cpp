// The vault over the file store of platform/credentials: error codes, UTF-8
// passwords and names in the log, never passwords.
#include "agent/settings/SecurityStorageLinux.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/settings/tests/StartUpLog.h"
#include "credentials/CredentialStore.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(SecurityStorageLinux, CompletesEachCallWithItsOwnResult)
{
    TempDir dir;
    SecurityStorageLinux vault(Credentials::MakeFileStore(dir.Path() + "/c", dir.Path() + "/k"));
    const QString password = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F-\xE2\x82\xAC-Quokka");
    int written = -1;
    vault.writePassword("QeltoAgentStation", password, [&](int error) { written = error; });
    EXPECT_EQ(written, 0);

    struct Case {
        const char* name;
        int error;
        QString password;
    };
    for (const Case& c : {Case{"QeltoAgentStation", 0, password}, Case{"QeltoAgentAgent", 1, QString()}}) {
        int error = -1;
        QString read = "left over";
        vault.readPassword(c.name, [&](int e, const QString& p) {
            error = e;
            read = p;
        });
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(read, c.password) << c.name;
    }
    int deleted = -1;
    vault.deletePassword("QeltoAgentStation", [&](int error) { deleted = error; });
    EXPECT_EQ(deleted, 0);
    vault.deletePassword("QeltoAgentStation", [&](int error) { deleted = error; });
    EXPECT_EQ(deleted, 1);

    const std::string log = StartUpLogText();
    EXPECT_NE(log.find("key/name = QeltoAgentStation"), std::string::npos);
    EXPECT_NE(log.find("Emit readPasswordFinished for key/name = QeltoAgentAgent with empty string. Error = 1"),
              std::string::npos);
    EXPECT_EQ(log.find("Quokka"), std::string::npos);
}

} // namespace
