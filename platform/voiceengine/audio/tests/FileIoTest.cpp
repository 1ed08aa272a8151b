// Whole-file reading within its bound, on past the size a file had when it
// grows (as /proc's files do, of size 0), and files created for writing:
// truncated, private when new, refused when they are no regular file.
#include "voiceengine/audio/FileIo.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

using namespace qvoe;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = dir.Path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string Text(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    TempDir dir;
};

TEST_F(FileIoTest, AFileIsReadWholeWithinItsBound)
{
    const std::string path = Write("sound.wav", std::string(1000, 'w'));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(path, 1000, bytes, error)) << error;
    EXPECT_EQ(bytes, std::vector<uint8_t>(1000, 'w'));
    EXPECT_FALSE(ReadWholeFile(path, 999, bytes, error));
    EXPECT_NE(error.find(path + " is larger than 999 bytes"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile(dir.Path() + "/missing.wav", 1000, bytes, error));
    EXPECT_NE(error.find("cannot open " + dir.Path() + "/missing.wav"), std::string::npos) << error;
}

TEST_F(FileIoTest, AFileLongerThanItsSizeSaidIsReadOnWithinTheBound)
{
    // /proc's files are regular files of size 0 that hold text all the same.
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", 1 << 20, bytes, error)) << error;
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text.substr(0, 100);
    EXPECT_NE(text.find("\nPid:"), std::string::npos);
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", 10, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 10u);
}

TEST_F(FileIoTest, AFileForWritingIsTruncatedPrivateWhenNewAndNeverAFifo)
{
    std::string error;
    const std::string existing = Write("old.wav", "0123456789");
    FILE* file = CreateFileForWriting(existing, error);
    ASSERT_NE(file, nullptr) << error;
    fputs("ab", file);
    fclose(file);
    EXPECT_EQ(Text(existing), "ab");

    const std::string fresh = dir.Path() + "/new.wav";
    file = CreateFileForWriting(fresh, error);
    ASSERT_NE(file, nullptr) << error;
    fclose(file);
    struct stat info {};
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(CreateFileForWriting(dir.Path() + "/no/such.wav", error), nullptr);
    EXPECT_NE(error.find("cannot create " + dir.Path() + "/no/such.wav"), std::string::npos) << error;

    // A FIFO with a reader opens for writing at once: it is refused as no
    // file rather than written into.
    const std::string fifo = dir.Path() + "/fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(CreateFileForWriting(fifo, error), nullptr);
    EXPECT_NE(error.find(fifo + " is not a regular file"), std::string::npos) << error;
    close(reader);
}

} // namespace
