// The shared test keys: new within a program, kept for the next programs.
#include "testing/TempDir.h"
#include "testing/TestKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <openssl/pem.h>
#include <string>
#include <sys/stat.h>

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key ReadKey(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    EVP_PKEY* key = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    if (file)
        fclose(file);
    return Key(key);
}

// The index of the file that holds the key: the only key-<n>.pem of the
// folder whose key it is.
int IndexOf(const std::string& folder, EVP_PKEY* key)
{
    for (int index = 0; index < 4096; ++index) {
        Key kept = ReadKey(folder + "/key-" + std::to_string(index) + ".pem");
        if (kept && EVP_PKEY_eq(kept.get(), key) == 1)
            return index;
    }
    return -1;
}

TEST(TestKeysTest, KeysAreNewWithinAProgramAndKeptForTheNext)
{
    TempDir dir;
    const std::string folder = dir.Path() + "/keys";
    const char* before = std::getenv("QELTO_TEST_KEYS_DIR");
    const std::string restore = before ? before : "";
    setenv("QELTO_TEST_KEYS_DIR", folder.c_str(), 1);

    Key first(TestKeys::Next());
    Key second(TestKeys::Next());
    ASSERT_TRUE(first && second);
    EXPECT_NE(EVP_PKEY_eq(first.get(), second.get()), 1);
    // Each is kept, readable by its owner only, under its own number.
    const int index = IndexOf(folder, first.get());
    ASSERT_GE(index, 0);
    EXPECT_EQ(IndexOf(folder, second.get()), index + 1);
    struct stat info {};
    ASSERT_EQ(stat((folder + "/key-" + std::to_string(index) + ".pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A key kept under the next number (by an earlier program) is the one
    // given, not a new one; a damaged file gives a new key in its place.
    {
        std::ifstream from(folder + "/key-" + std::to_string(index) + ".pem");
        std::ofstream to(folder + "/key-" + std::to_string(index + 2) + ".pem");
        to << from.rdbuf();
    }
    std::ofstream(folder + "/key-" + std::to_string(index + 3) + ".pem") << "-----BEGIN PRIVATE KEY-----\nbroken\n";
    Key third(TestKeys::Next());
    Key fourth(TestKeys::Next());
    ASSERT_TRUE(third && fourth);
    EXPECT_EQ(EVP_PKEY_eq(third.get(), first.get()), 1);
    EXPECT_EQ(IndexOf(folder, fourth.get()), index + 3);

    // Without the folder every key is made anew and kept nowhere.
    unsetenv("QELTO_TEST_KEYS_DIR");
    Key fifth(TestKeys::Next());
    ASSERT_TRUE(fifth);
    EXPECT_EQ(IndexOf(folder, fifth.get()), -1);
    if (before)
        setenv("QELTO_TEST_KEYS_DIR", restore.c_str(), 1);
}

} // namespace
