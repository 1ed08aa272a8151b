#include "manager/config/ConfigurationManager.h"

#include "core/base/TextConversion.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

using Config::CConfigurationManager;
using Utils::CStringW;

namespace {

// Writes the file and gives it the mode.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode)
{
    TestFiles::WriteFileText(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// Key bytes 0 to 15.
std::string DeploymentKeyBytes()
{
    std::string key;
    for (char b = 0; b < 16; ++b)
        key.push_back(b);
    return key;
}

// Each test runs in its own application folder with no key loaded.
class StoredValueEncryptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        CConfigurationManager::ForgetKeys();
    }
    void TearDown() override { CConfigurationManager::ForgetKeys(); }

    void InstallDeploymentKey(mode_t mode = 0600)
    {
        WriteFile(TestText::Utf8(CConfigurationManager::DeploymentKeyPath()), DeploymentKeyBytes(), mode);
    }

    TempDir m_dir;
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_dir.Path().c_str()};
    LogCapture m_log;
};

TEST_F(StoredValueEncryptionTest, DeploymentSchemeNeedsItsKey)
{
    CStringW value(L"secret");
    EXPECT_FALSE(CConfigurationManager::EncryptString(value));
    EXPECT_FALSE(CConfigurationManager::DecryptString(value));
    EXPECT_EQ(value, L"secret");
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::EncryptString() The object isn't initialized."));
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::DecryptString() The object isn't initialized."));
    EXPECT_FALSE(CConfigurationManager::LoadDeploymentKey()); // no file yet
}

TEST_F(StoredValueEncryptionTest, DeploymentSchemeRoundTripInTheStoredForm)
{
    InstallDeploymentKey();
    ASSERT_TRUE(CConfigurationManager::LoadDeploymentKey());

    // Known answers: RC4 under the key bytes 0..15 over UTF-16LE, four
    // base-36 digits per unit.
    CStringW a(L"A");
    ASSERT_TRUE(CConfigurationManager::EncryptString(a));
    EXPECT_EQ(a, L"0uy0");
    CStringW secret(L"Secret-1");
    ASSERT_TRUE(CConfigurationManager::EncryptString(secret));
    EXPECT_EQ(secret, L"0uyi1d7p18o414dn17c313ab17oj0fmj");
    ASSERT_TRUE(CConfigurationManager::DecryptString(secret));
    EXPECT_EQ(secret, L"Secret-1");
    ASSERT_TRUE(CConfigurationManager::DecryptString(a));
    EXPECT_EQ(a, L"A");

    // Ten characters (one outside the 16-bit range) give 4 x 11 digits and
    // come back whole; the keystream restarts, so a shared start shows.
    CStringW ten(L"pa\u00dfw\U0001F511rd-42");
    CStringW other(L"pa\u00dfw\U0001F511XXXXX");
    ASSERT_TRUE(CConfigurationManager::EncryptString(ten));
    ASSERT_TRUE(CConfigurationManager::EncryptString(other));
    EXPECT_EQ(ten.GetLength(), 44);
    EXPECT_EQ(ten.Left(20), other.Left(20));
    ASSERT_TRUE(CConfigurationManager::DecryptString(ten));
    EXPECT_EQ(ten, L"pa\u00dfw\U0001F511rd-42");

    // Six characters: one full group and one of two.
    CStringW six(L"0uy00u");
    ASSERT_TRUE(CConfigurationManager::DecryptString(six));
    EXPECT_EQ(six.GetLength(), 2);
    EXPECT_EQ(six.GetAt(0), L'A');

    CStringW empty;
    EXPECT_FALSE(CConfigurationManager::EncryptString(empty));
    EXPECT_FALSE(CConfigurationManager::DecryptString(empty));
    EXPECT_FALSE(m_log.Contains("Secret-1"));
}

TEST_F(StoredValueEncryptionTest, DeploymentKeyFileMustBeTheUsersAlone)
{
    const std::string path = TestText::Utf8(CConfigurationManager::DeploymentKeyPath());
    struct Case {
        const char* what;
        std::string bytes;
        mode_t mode;
        const char* log;
    };
    const Case cases[] = {
        {"group may read", DeploymentKeyBytes(), 0640, "other users may access it"},
        {"anyone may read", DeploymentKeyBytes(), 0644, "other users may access it"},
        {"group may write", DeploymentKeyBytes(), 0620, "other users may access it"},
        {"too short", DeploymentKeyBytes().substr(0, 15), 0600, "exactly 16 bytes"},
        {"too long", DeploymentKeyBytes() + "\n", 0600, "exactly 16 bytes"},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.bytes, c.mode);
        EXPECT_FALSE(CConfigurationManager::LoadDeploymentKey()) << c.what;
        EXPECT_TRUE(m_log.Contains(c.log)) << c.what;
        CStringW value(L"x");
        EXPECT_FALSE(CConfigurationManager::EncryptString(value)) << c.what;
    }

    // A symbolic link to a private key file is refused as well.
    const std::string target = m_dir.Path() + "/elsewhere.key";
    WriteFile(target, DeploymentKeyBytes(), 0600);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    EXPECT_FALSE(CConfigurationManager::LoadDeploymentKey());

    // A private file is taken.
    ASSERT_EQ(unlink(path.c_str()), 0);
    WriteFile(path, DeploymentKeyBytes(), 0600);
    EXPECT_TRUE(CConfigurationManager::LoadDeploymentKey());
}

TEST_F(StoredValueEncryptionTest, LocalSchemeRoundTripWithItsOwnKey)
{
    const CStringW plain(L"directory p\u00e4ss \U0001F511");
    CStringW value(plain);
    ASSERT_TRUE(CConfigurationManager::EncryptStringByMSCApi(value));

    // The key file was created for this user alone.
    struct stat info {};
    ASSERT_EQ(stat(TestText::Utf8(CConfigurationManager::LocalKeyPath()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    // 17 UTF-16 units (the key symbol takes two), and nonce and tag add 14
    // more, four digits each.
    EXPECT_EQ(value.GetLength(), (17 + 14) * 4);
    CStringW again(plain);
    ASSERT_TRUE(CConfigurationManager::EncryptStringByMSCApi(again));
    EXPECT_NE(value, again); // a fresh nonce for every value

    ASSERT_TRUE(CConfigurationManager::DecryptStringByMSCApi(value));
    EXPECT_EQ(value, plain);

    // The key survives a restart: it is read back from its file.
    CConfigurationManager::ForgetKeys();
    ASSERT_TRUE(CConfigurationManager::DecryptStringByMSCApi(again));
    EXPECT_EQ(again, plain);

    CStringW longest(CStringW(std::wstring(1023, L'k').c_str()));
    ASSERT_TRUE(CConfigurationManager::EncryptStringByMSCApi(longest));
    ASSERT_TRUE(CConfigurationManager::DecryptStringByMSCApi(longest));
    EXPECT_EQ(longest.GetLength(), 1023);

    CStringW empty;
    EXPECT_TRUE(CConfigurationManager::EncryptStringByMSCApi(empty));
    EXPECT_TRUE(CConfigurationManager::DecryptStringByMSCApi(empty));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(m_log.Contains("directory p"));
}

TEST_F(StoredValueEncryptionTest, LocalKeyCreatedOnceWhenProcessesStartTogether)
{
    // Several processes seal a value at once in a folder without a key; every
    // value must open under the one key that ends up in the file.
    constexpr int kProcesses = 4;
    int fds[kProcesses][2];
    pid_t pids[kProcesses];
    for (int n = 0; n < kProcesses; ++n) {
        ASSERT_EQ(pipe(fds[n]), 0);
        pids[n] = fork();
        ASSERT_GE(pids[n], 0);
        if (pids[n] == 0) {
            CStringW value(L"shared");
            const bool ok = CConfigurationManager::EncryptStringByMSCApi(value);
            const std::string text = ok ? Utils::WideToUtf8(value).GetString() : "";
            const ssize_t written = write(fds[n][1], text.data(), text.size());
            _exit(ok && written == static_cast<ssize_t>(text.size()) ? 0 : 1);
        }
        close(fds[n][1]);
    }
    for (int n = 0; n < kProcesses; ++n) {
        std::string text;
        char buffer[256];
        ssize_t got;
        while ((got = read(fds[n][0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(got));
        close(fds[n][0]);
        int status = 0;
        ASSERT_EQ(waitpid(pids[n], &status, 0), pids[n]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << n;
        CStringW value = Utils::NarrowToWide(text.c_str());
        ASSERT_TRUE(CConfigurationManager::DecryptStringByMSCApi(value)) << "process " << n;
        EXPECT_EQ(value, L"shared");
    }
}

TEST_F(StoredValueEncryptionTest, LocalSchemeRefusesChangedValues)
{
    CStringW sealed(L"hunter2");
    ASSERT_TRUE(CConfigurationManager::EncryptStringByMSCApi(sealed));

    // Every position of the text is covered: nonce, cipher text and tag.
    for (int i = 0; i < sealed.GetLength(); i += 5) {
        std::wstring changed(sealed.GetString());
        changed[static_cast<size_t>(i)] = changed[static_cast<size_t>(i)] == L'0' ? L'1' : L'0';
        CStringW value(changed.c_str());
        EXPECT_FALSE(CConfigurationManager::DecryptStringByMSCApi(value)) << "digit " << i;
        EXPECT_EQ(value, CStringW(changed.c_str())) << "digit " << i; // unchanged
    }
    const CStringW shortened[] = {sealed.Left(sealed.GetLength() - 4), sealed.Left(sealed.GetLength() - 1),
                                  sealed.Left(13 * 4), L"not a sealed value"};
    for (const CStringW& text : shortened) {
        CStringW value(text);
        EXPECT_FALSE(CConfigurationManager::DecryptStringByMSCApi(value));
        EXPECT_EQ(value, text);
    }
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::DecryptStringByMSCApi() : CryptDecrypt() Failed."));

    // A value sealed under another user's key does not open either.
    CConfigurationManager::ForgetKeys();
    ASSERT_EQ(unlink(TestText::Utf8(CConfigurationManager::LocalKeyPath()).c_str()), 0);
    CStringW foreign(sealed);
    EXPECT_FALSE(CConfigurationManager::DecryptStringByMSCApi(foreign));
    EXPECT_FALSE(m_log.Contains("hunter2"));
}

TEST_F(StoredValueEncryptionTest, LocalSchemeEmptiesOverlongValues)
{
    CStringW plain(std::wstring(1024, L'x').c_str());
    EXPECT_TRUE(CConfigurationManager::EncryptStringByMSCApi(plain));
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::EncryptStringByMSCApi() : Length for sInput is more than "
                               "expected. Clearing the sInput"));

    // 1023 characters, one of them a surrogate pair, are 1024 units.
    CStringW pair((std::wstring(1022, L'x') + L"\U0001F511").c_str());
    EXPECT_TRUE(CConfigurationManager::EncryptStringByMSCApi(pair));
    EXPECT_TRUE(pair.IsEmpty());

    CStringW text(std::wstring((1023 + 14) * 4 + 4, L'0').c_str());
    EXPECT_TRUE(CConfigurationManager::DecryptStringByMSCApi(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::DecryptStringByMSCApi() : Length for sInput is more than "
                               "expected. Clearing the sInput"));
}

TEST_F(StoredValueEncryptionTest, LocalSchemeWithoutKeyFailsAndTellsTheBus)
{
    // The key's folder cannot be made: a file stands where it belongs.
    WriteFile(m_dir.Path() + "/keys", "", 0600);
    TestBus::BusCapture bus;
    CStringW value(L"secret");
    EXPECT_FALSE(CConfigurationManager::EncryptStringByMSCApi(value));
    EXPECT_FALSE(CConfigurationManager::DecryptStringByMSCApi(value));
    EXPECT_EQ(value, L"secret");
    EXPECT_EQ(bus.Of<Msg::CEncryptionErrorEvent>().size(), 2u);
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::EncryptStringByMSCApi() : InitializeMSCApi() Failed."));
    EXPECT_TRUE(m_log.Contains("CConfigurationManager::DecryptStringByMSCApi() : InitializeMSCApi() Failed."));

    // A key file open to others is refused rather than used.
    ASSERT_EQ(unlink((m_dir.Path() + "/keys").c_str()), 0);
    ASSERT_EQ(mkdir((m_dir.Path() + "/keys").c_str(), 0700), 0);
    WriteFile(TestText::Utf8(CConfigurationManager::LocalKeyPath()), std::string(32, 'k'), 0644);
    EXPECT_FALSE(CConfigurationManager::EncryptStringByMSCApi(value));
    EXPECT_EQ(value, L"secret");
}

} // namespace
