/*
 * Checks CRegistryKey against hive files on disk. The tests either put raw text into a hive and
 * read typed values back, or store values through CRegistryKey and compare the file that results.
 * The fixture redirects QELTO_AGENT_HOME to a temporary folder, and GetHiveFile turns a root into
 * the path of the file to fill. Reads are expected to follow the file as it stands now, because
 * several tests rewrite a hive between two reads. A read that finds nothing usable must return the
 * default, so defaults are picked to differ from the value a wrong read would give.
 */
#include "core/base/RegistryKey.h"
#include "core/base/TextConversion.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

using Utils::CStringW;
using Utils::WideToUtf8;

namespace {

class RegistryKeyTest : public ::testing::Test {
protected:
    // Replaces the whole hive of the root. The stream is a temporary, so it is flushed and closed
    // at the end of the statement and the next read sees the full content. Binary mode keeps line
    // ends and byte-order marks exactly as given.
    void Write(eRegistryRoot root, const std::string& content)
    {
        std::ofstream(WideToUtf8(CRegistryKey::GetHiveFile(root)).GetString(), std::ios::binary) << content;
    }

    TempDir m_temp;
    // Must stay below m_temp: members are initialised in the order of declaration, and this one
    // needs the path of the folder. Destruction runs the other way, so the variable goes before
    // the folder does.
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_temp.Path().c_str()};
};

const wchar_t kKey[] = L"SOFTWARE\\QELTO\\Agent";

} // namespace

TEST_F(RegistryKeyTest, MissingHiveGivesDefaults)
{
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(key.ReadBool(kKey, L"On", true));
    EXPECT_EQ(key.ReadString(kKey, L"Name", L"def"), L"def");
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_LOCAL_MACHINE, kKey, L"Port", 7u), 7u);
}

TEST_F(RegistryKeyTest, ReadsTypedValuesAndRefusesOtherTypes)
{
    // One hive with mixed line ends, a comment, quoted and bare names, both cases of the dword
    // keyword, types that have no reader here, a repeated name and a second key.
    Write(HKEY_CURRENT_USER,
          "; agent settings\r\n"
          "[SOFTWARE\\QELTO\\Agent]\r\n"
          "\"ServicePort\"=dword:0000C350\r\n"
          "\"Off\"=dword:0\r\n"
          "\"Name\"=\"say \\\"h\xc3\xa9llo\\\" \\\\ there\"\r\n"
          "Bare = DWORD:ffffffff\n"
          "\"Blob\"=hex:01,ff\n"
          "\"Expand\"=hex(2):41,00\n"
          "\"Twice\"=dword:1\n"
          "\"twice\"=dword:2\n"
          "[SOFTWARE\\QELTO\\Other]\n"
          "\"Elsewhere\"=dword:5\n");
    // The same key and name under the other root, with another number, so a read that mixed up the
    // two hive files would show.
    Write(HKEY_LOCAL_MACHINE, "[SOFTWARE\\QELTO\\Agent]\n\"ServicePort\"=dword:1\n");

    CRegistryKey user(HKEY_CURRENT_USER);
    // The digits are hexadecimal: 0xC350 is 50000.
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"ServicePort", 0), 50000u);
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_LOCAL_MACHINE, kKey, L"ServicePort", 0), 1u);
    // Key and value names match without regard to case, a backslash at the end of the key is
    // ignored, and a name may stand without quotes and with blanks around the equals sign.
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, L"software\\qelto\\agent\\", L"bare", 0), 0xFFFFFFFFu);
    // Twice and twice are the same name, and the later line wins: 2, not 1.
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"Twice", 0), 2u);
    // Any number but zero reads as true, here 50000. The next check passes true as its default, so
    // false can only come from the stored zero.
    EXPECT_TRUE(user.ReadBool(kKey, L"ServicePort", false));
    EXPECT_FALSE(user.ReadBool(kKey, L"Off", true));
    EXPECT_EQ(user.ReadString(kKey, L"Name", L""), L"say \"h\u00e9llo\" \\ there");

    // Wrong type: the default.
    EXPECT_TRUE(user.ReadBool(kKey, L"Name", true));
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"Blob", 9), 9u);
    EXPECT_EQ(user.ReadString(kKey, L"ServicePort", L"def"), L"def");
    EXPECT_EQ(user.ReadString(kKey, L"Expand", L"def"), L"def");

    // Missing value, value of another key, missing key.
    EXPECT_EQ(user.ReadString(kKey, L"Nothing", L"def"), L"def");
    // Elsewhere exists, but under Other: a key's values end at the next header.
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"Elsewhere", 3), 3u);
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, L"SOFTWARE\\None", L"Elsewhere", 3), 3u);
}

TEST_F(RegistryKeyTest, MalformedLinesAreSkipped)
{
    // Each bad line is dropped by itself, and Good still reads. The unclosed header differs: it
    // also ends the current key, so Good2 belongs to no key and is not found under Agent.
    Write(HKEY_CURRENT_USER,
          "\"Orphan\"=dword:1\n"                // before any key
          "[SOFTWARE\\QELTO\\Agent]\n"
          "\"Good\"=dword:2\n"
          "\"BadHex\"=dword:123456789\n"
          "\"Empty\"=dword:\n"
          "\"NoType\"=12\n"
          "\"Open\"=\"unterminated\n"
          "\"BadEscape\"=\"a\\qb\"\n"
          "\"NoEquals\" dword:1\n"
          "=dword:1\n"
          "\"Blob\"=hex:zz\n"
          "[broken\n"
          "\"Good2\"=dword:3\n"
          "\x01\x02\xff garbage\n");
    CRegistryKey user(HKEY_CURRENT_USER);
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"Good", 0), 2u);
    // 77 stands in none of the lines, so getting it back proves that the default was used.
    for (const wchar_t* name : {L"Orphan", L"BadHex", L"Empty", L"NoType", L"BadEscape", L"NoEquals",
                                L"Blob", L"Good2"})
        EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, name, 77), 77u)
            << WideToUtf8(name).GetString();
    EXPECT_EQ(user.ReadString(kKey, L"Open", L"def"), L"def");

    // A file of random bytes.
    std::string noise;
    // 251 is prime and does not divide 7919, so each run of 251 steps yields every byte from 0 to
    // 250 once. The noise is the same on every run, which keeps a failure repeatable.
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919) % 251);
    Write(HKEY_CURRENT_USER, noise);
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"Good", 5), 5u);
}

TEST_F(RegistryKeyTest, ReadsUtf8AndUtf16FilesWithByteOrderMarks)
{
    // In UTF-16 the last character takes two units, D83D and DE00, so the reader has to join
    // surrogate pairs.
    const std::u16string text = u"[SOFTWARE\\QELTO\\Agent]\r\n\"ServicePort\"=dword:0000c350\r\n"
                                u"\"Name\"=\"h\u00e9llo \U0001F600\"\r\n";
    const auto utf16 = [&](bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            // The braces matter: they make a string of these two bytes, while parentheses would
            // mean a count and a fill character.
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    // The same settings in each encoding. The last entry adds half a unit at the end, which must
    // not disturb the values before it.
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF[SOFTWARE\\QELTO\\Agent]\r\n\"ServicePort\"=dword:0000c350\r\n"
         "\"Name\"=\"h\xC3\xA9llo \xF0\x9F\x98\x80\"\r\n"},
        {"UTF-16 LE", utf16(false)},
        {"UTF-16 BE", utf16(true)},
        {"UTF-16 LE with an odd last byte", utf16(false) + "\x41"},
    };
    CRegistryKey user(HKEY_CURRENT_USER);
    for (const auto& file : files) {
        SCOPED_TRACE(file.first);
        Write(HKEY_CURRENT_USER, file.second);
        EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"ServicePort", 0), 50000u);
        EXPECT_EQ(user.ReadString(kKey, L"Name", L"def"), L"h\u00e9llo \U0001F600");
    }

    // A lone surrogate reads as the replacement character.
    Write(HKEY_CURRENT_USER, std::string("\xFF\xFE") + std::string("[\0a\0]\0\n\0\"\0N\0\"\0=\0\"\0\x00\xD8\"\0", 22));
    // The bytes 00 D8 between the quotes are the unit D800, low byte first. The length of 22 is
    // passed because the text is full of zero bytes: 11 units after the mark, with no line end
    // after the last value.
    EXPECT_EQ(user.ReadString(L"a", L"N", L"def"), L"\uFFFD");
}

TEST_F(RegistryKeyTest, WritesCreateKeysAndReplaceValuesKeepingTheRestOfTheFile)
{
    CRegistryKey user(HKEY_CURRENT_USER);
    {
        // No file yet, nor its folder: both are made with the key and its values.
        ScopedEnv fresh("QELTO_AGENT_HOME", (m_temp.Path() + "/new/home").c_str());
        const CStringW status = kKey + CStringW(L"\\Status");
        // Zero means success. Quotes and backslashes must be escaped on writing, or this text
        // would not read back unchanged.
        ASSERT_EQ(0, user.SetString(status, L"Text", L"say \"hi\" \\ there"));
        ASSERT_EQ(0, user.SetDword(status, L"Stamp", 0x5f5e1000u));
        EXPECT_EQ(user.ReadString(status, L"Text", L""), L"say \"hi\" \\ there");
        EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, status, L"Stamp", 0), 0x5f5e1000u);
    }

    Write(HKEY_CURRENT_USER, "; kept\r\n"
                             "[SOFTWARE\\QELTO\\Agent]\r\n"
                             "\"Port\"=dword:1\r\n"
                             "\r\n"
                             "[SOFTWARE\\QELTO\\Other]\r\n"
                             "\"Name\"=\"other\"\r\n");
    // Keys compare without case; a value of the same name is replaced in place.
    ASSERT_EQ(0, user.SetDword(L"software\\qelto\\agent", L"PORT", 2));
    ASSERT_EQ(0, user.SetString(kKey, L"Added", L"new"));
    // A key without values still gets its header in the file. Creating a key that exists, as the
    // next line does, succeeds and adds no second header.
    ASSERT_EQ(0, user.CreateKey(L"SOFTWARE\\QELTO\\Empty"));
    ASSERT_EQ(0, user.CreateKey(kKey));
    EXPECT_EQ(CRegistryKey::ReadDword(HKEY_CURRENT_USER, kKey, L"Port", 0), 2u);
    EXPECT_EQ(user.ReadString(kKey, L"Added", L""), L"new");
    EXPECT_EQ(user.ReadString(L"SOFTWARE\\QELTO\\Other", L"Added", L"def"), L"def");
    EXPECT_EQ(user.ReadString(L"SOFTWARE\\QELTO\\Other", L"Name", L""), L"other");
    std::ifstream in(WideToUtf8(CRegistryKey::GetHiveFile(HKEY_CURRENT_USER)).GetString());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A write puts the file out again with \n line ends. The replaced value takes the caller's
    // spelling, PORT, and eight digits. Added goes right after the last value of its key, before
    // the blank line, and the new key follows at the end behind a blank line of its own.
    EXPECT_EQ(text, "; kept\n"
                    "[SOFTWARE\\QELTO\\Agent]\n"
                    "\"PORT\"=dword:00000002\n"
                    "\"Added\"=\"new\"\n"
                    "\n"
                    "[SOFTWARE\\QELTO\\Other]\n"
                    "\"Name\"=\"other\"\n"
                    "\n"
                    "[SOFTWARE\\QELTO\\Empty]\n");

    // A line break cannot be stored in a line of the file.
    EXPECT_EQ(EINVAL, user.SetString(kKey, L"Bad", L"two\nlines"));
    // The same rule holds for a carriage return in the name of a value.
    EXPECT_EQ(EINVAL, user.SetDword(kKey, L"Ba\rd", 1));
    EXPECT_EQ(user.ReadString(kKey, L"Bad", L"def"), L"def");
}
