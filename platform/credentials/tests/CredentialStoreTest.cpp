// One contract for both credential stores: the file store in a temporary
// folder and the Secret Service of gnome-keyring-daemon on a bus of the
// test's own.
#include "credentials/CredentialStore.h"
#include "credentials/KeyFile.h"

#include "core/base/TextConversion.h"

#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SecretServicePeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace Credentials;

// Started before any test talks to a session bus.
class SecretServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { started = peer.Start(error); }
    static inline TestPeers::CSecretServicePeer peer;
    static inline bool started = false;
    static inline std::string error;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SecretServiceEnvironment);

int ModeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

class CredentialStoreContract : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) == "file") {
            store = MakeFileStore(dir.Path() + "/credentials", dir.Path() + "/keys/credentials.key");
            return;
        }
        if (!SecretServiceEnvironment::started) {
            QELTO_PEER_MISSING() << SecretServiceEnvironment::error;
        }
        store = MakeSecretServiceStore();
        ASSERT_NE(store, nullptr);
    }
    // A name of this test alone: the keyring lives as long as the program.
    std::string Name(const std::string& part) const
    {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + part;
    }

    TempDir dir;
    std::unique_ptr<ICredentialStore> store;
};

TEST_P(CredentialStoreContract, ValuesRoundTripAndAWriteReplaces)
{
    struct Case {
        const char* what;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"non-ASCII", "p\xC3\xA4ssw\xC3\xB6rd \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE5\xAF\x86 \xF0\x9F\x94\x91"},
        {"spaces and quotes", " a \"b\" 'c' \\ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = Name(c.what);
        ASSERT_EQ(store->Write(name, "earlier value"), CREDENTIAL_OK);
        ASSERT_EQ(store->Write(name, c.value), CREDENTIAL_OK);
        std::string read = "left over";
        EXPECT_EQ(store->Read(name, read), CREDENTIAL_OK);
        EXPECT_EQ(read, c.value);
    }
}

TEST_P(CredentialStoreContract, MissingNamesAreNotFoundForReadAndDelete)
{
    std::string read = "left over";
    EXPECT_EQ(store->Read(Name("never"), read), CREDENTIAL_NOT_FOUND);
    EXPECT_EQ(read, "");
    EXPECT_EQ(store->Delete(Name("never")), CREDENTIAL_NOT_FOUND);

    ASSERT_EQ(store->Write(Name("once"), "x"), CREDENTIAL_OK);
    EXPECT_EQ(store->Delete(Name("once")), CREDENTIAL_OK);
    EXPECT_EQ(store->Read(Name("once"), read), CREDENTIAL_NOT_FOUND);
    EXPECT_EQ(store->Delete(Name("once")), CREDENTIAL_NOT_FOUND);
}

TEST_P(CredentialStoreContract, AnEmbeddedNulEndsTheValueRead)
{
    ASSERT_EQ(store->Write(Name("nul"), std::string("before\0after", 12)), CREDENTIAL_OK);
    std::string read;
    EXPECT_EQ(store->Read(Name("nul"), read), CREDENTIAL_OK);
    EXPECT_EQ(read, "before");
}

TEST_P(CredentialStoreContract, ConcurrentReadersEachGetTheirOwnValue)
{
    constexpr int kReaders = 8;
    for (int i = 0; i < kReaders; ++i)
        ASSERT_EQ(store->Write(Name(std::to_string(i)), "value-" + std::to_string(i)), CREDENTIAL_OK);
    std::vector<std::vector<std::string>> seen(kReaders);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] {
            for (int round = 0; round < 10; ++round) {
                std::string value;
                store->Read(Name(std::to_string(i)), value);
                seen[i].push_back(value);
            }
        });
    }
    for (std::thread& t : readers)
        t.join();
    for (int i = 0; i < kReaders; ++i)
        EXPECT_EQ(seen[i], std::vector<std::string>(10, "value-" + std::to_string(i))) << "reader " << i;
}

TEST_P(CredentialStoreContract, NoValueReachesTheLog)
{
    const std::string secret = "Very-Secret-4711";
    LogCapture log;
    std::string read;
    ASSERT_EQ(store->Write(Name("logged"), secret), CREDENTIAL_OK);
    ASSERT_EQ(store->Read(Name("logged"), read), CREDENTIAL_OK);
    ASSERT_EQ(store->Delete(Name("logged")), CREDENTIAL_OK);
    EXPECT_TRUE(log.Contains(Name("logged"))) << log.Text();
    EXPECT_FALSE(log.Contains(secret)) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Stores, CredentialStoreContract, ::testing::Values("file", "secret_service"),
                         [](const auto& info) { return std::string(info.param); });

TEST(FileCredentialStore, FilesAreTheUsersAloneAndHoldNoClearValue)
{
    TempDir dir;
    const std::string folder = dir.Path() + "/data/credentials";
    const std::string key = dir.Path() + "/data/keys/credentials.key";
    auto store = MakeFileStore(folder, key);
    ASSERT_EQ(store->Write("QeltoAgentStation", "Clear-Text-Password"), CREDENTIAL_OK);
    const std::vector<std::string> files = TestFiles::NamesIn(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_EQ(ModeOf(folder + "/" + files[0]), 0600);
    EXPECT_EQ(ModeOf(key), 0600);
    EXPECT_EQ(TestFiles::ReadFileText(folder + "/" + files[0]).find("Clear-Text-Password"), std::string::npos);
    EXPECT_EQ(files[0].find("QeltoAgent"), std::string::npos);
}

TEST(FileCredentialStore, AChangedFileIsAFailureNotAValue)
{
    TempDir dir;
    auto store = MakeFileStore(dir.Path() + "/c", dir.Path() + "/k");
    ASSERT_EQ(store->Write("name", "value"), CREDENTIAL_OK);
    const std::string file = dir.Path() + "/c/" + TestFiles::NamesIn(dir.Path() + "/c").at(0);
    std::string bytes = TestFiles::ReadFileText(file);
    bytes.back() ^= 1;
    TestFiles::WriteFileText(file, bytes);
    std::string read;
    EXPECT_EQ(store->Read("name", read), CREDENTIAL_FAILED);
    EXPECT_EQ(read, "");
}

// A folder or key file that the group or others may read or write is
// refused: each of those bits alone.
constexpr mode_t kOpenBits[] = {040, 020, 010, 004, 002, 001};

TEST(FileCredentialStore, AFolderOpenToOthersIsRefused)
{
    for (const mode_t bit : kOpenBits) {
        SCOPED_TRACE(bit);
        TempDir dir;
        const std::string folder = dir.Path() + "/credentials";
        auto store = MakeFileStore(folder, dir.Path() + "/keys/credentials.key");
        ASSERT_EQ(store->Write("name", "value"), CREDENTIAL_OK);
        ASSERT_EQ(chmod(folder.c_str(), 0700 | bit), 0);
        LogCapture log;
        EXPECT_EQ(store->Write("name", "other"), CREDENTIAL_FAILED);
        EXPECT_TRUE(log.Contains("not a folder of this user alone")) << log.Text();
        ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
        std::string read;
        EXPECT_EQ(store->Read("name", read), CREDENTIAL_OK);
        EXPECT_EQ(read, "value");
    }
}

TEST(KeyFile, AKeyFileOpenToOthersIsRefused)
{
    TempDir dir;
    const std::string path = dir.Path() + "/k.key";
    uint8_t key[16] = {};
    ASSERT_TRUE(ReadOrCreateKeyFile(Utils::MultiByteToWideString(path.c_str()), key, sizeof key));
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(ReadKeyFile(Utils::MultiByteToWideString(path.c_str()), key, sizeof key), KEY_FILE_OK);
    for (const mode_t bit : kOpenBits) {
        SCOPED_TRACE(bit);
        ASSERT_EQ(chmod(path.c_str(), 0600 | bit), 0);
        EXPECT_EQ(ReadKeyFile(Utils::MultiByteToWideString(path.c_str()), key, sizeof key), KEY_FILE_UNSAFE);
        // Nor is a new key made over it.
        EXPECT_FALSE(ReadOrCreateKeyFile(Utils::MultiByteToWideString(path.c_str()), key, sizeof key));
    }
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadKeyFile(Utils::MultiByteToWideString(path.c_str()), key, sizeof key), KEY_FILE_OK);

    // The file store does not seal under such a key.
    auto store = MakeFileStore(dir.Path() + "/credentials", path);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(store->Write("name", "value"), CREDENTIAL_FAILED);
}

TEST(KeyFile, AKeyFileOfAnotherLengthIsRefused)
{
    TempDir dir;
    const std::string path = dir.Path() + "/k.key";
    const auto wide = Utils::MultiByteToWideString(path.c_str());
    uint8_t key[16] = {};
    for (const size_t length : {size_t(0), size_t(15), size_t(17), size_t(32)}) {
        SCOPED_TRACE(length);
        TestFiles::WriteFileText(path, std::string(length, 'k'));
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(ReadKeyFile(wide, key, sizeof key), KEY_FILE_INVALID);
        EXPECT_FALSE(ReadOrCreateKeyFile(wide, key, sizeof key));
        EXPECT_EQ(TestFiles::ReadFileText(path), std::string(length, 'k')) << "kept as it was";
    }
    // Exactly the key: its bytes.
    TestFiles::WriteFileText(path, std::string(16, 'k'));
    EXPECT_EQ(ReadKeyFile(wide, key, sizeof key), KEY_FILE_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(key), sizeof key), std::string(16, 'k'));
}

TEST(SealedText, OpensUnderTheUsersKeyOnlyUnchanged)
{
    TempDir home;
    ScopedEnv root("QELTO_AGENT_HOME", home.Path().c_str());
    std::string sealed;
    ASSERT_TRUE(SealText("p\xC3\xA4ss", sealed));
    EXPECT_EQ(sealed.find("p\xC3\xA4ss"), std::string::npos);
    std::string plain;
    ASSERT_TRUE(OpenText(sealed, plain));
    EXPECT_EQ(plain, "p\xC3\xA4ss");
    std::string changed = sealed;
    changed[changed.size() - 1] = changed.back() == '0' ? '1' : '0';
    for (const std::string& bad : {changed, std::string("p\xC3\xA4ss"), std::string(), std::string("zz")})
        EXPECT_FALSE(OpenText(bad, plain)) << bad;
}

} // namespace
