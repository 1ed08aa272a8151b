// The generated header table against the classes: every type's written name
// finds the type again in the registry (compact forms too), and the message
// makes a header of every type that reports that type.
#include "sip/msg/Header.h"
#include "sip/msg/Message.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cctype>
#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(HeaderTableTest, WrittenNamesFindTheirTypes) {
    for (int32_t i = Header::NONE + 1; i < Header::EXTENSION; ++i) {
        const auto type = static_cast<Header::Type>(i);
        const char* written = Header::writtenName(type);
        ASSERT_STRNE(written, "") << i;
        const char* registry = Header::longName(type);
        if (registry[0] == '\0')
            continue; // only ever written
        EXPECT_EQ(strcasecmp(written, registry), 0) << written;
        EXPECT_EQ(Header::toType(registry), type) << registry;
    }
    EXPECT_EQ(Header::toType("f"), Header::FROM);
    EXPECT_EQ(Header::toType("v"), Header::VIA);
}

// Every registry name and compact form, as the parser looks it up (any
// letter case) and as toType does (exactly); a name inside a longer text is
// looked up by its length alone.
TEST(HeaderTableTest, LookupByLengthFindsEveryRegistryName) {
    for (uint32_t i = 0; i < Header::sHeaderNameCount; ++i) {
        const HeaderName& row = Header::sHeaderName[i];
        for (const char* name : {row.name, row.compact}) {
            if (name == nullptr || name[0] == '\0')
                continue;
            std::string upper = name;
            for (char& c : upper)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            const auto length = static_cast<int32_t>(upper.size());
            EXPECT_EQ(Header::lookup(upper.c_str(), length, true), row.type) << name;
            EXPECT_EQ(Header::lookup(name, length, false), row.type) << name;
            if (upper != name) {
                EXPECT_EQ(Header::lookup(upper.c_str(), length, false), Header::NONE) << name;
            }
            EXPECT_EQ(Header::lookup((upper + "x").c_str(), length + 1, true), Header::NONE) << name;
            EXPECT_EQ(Header::lookup((upper + ": x").c_str(), length, true), row.type) << name;
        }
    }
    EXPECT_EQ(Header::lookup(nullptr, 0, true), Header::NONE);
    EXPECT_EQ(Header::lookup("", 0, true), Header::NONE);
}

// The type of the registry name or compact form equal to `text`, letters
// compared in either case when `anyCase`; NONE when there is none.
Header::Type registryType(const std::string& text, bool anyCase) {
    for (uint32_t i = 0; i < Header::sHeaderNameCount; ++i) {
        const HeaderName& row = Header::sHeaderName[i];
        for (const char* name : {row.name, row.compact}) {
            if (name != nullptr && name[0] != '\0' && (anyCase ? strcasecmp(text.c_str(), name) == 0 : text == name))
                return static_cast<Header::Type>(row.type);
        }
    }
    return Header::NONE;
}

// A registry name with any one byte replaced is found only as the name it
// then is (the same, with a letter in the other case, or another name such
// as rseq for cseq): the lookup's case folding equates nothing else (a '-'
// is no CR, a '_' no DEL).
TEST(HeaderTableTest, LookupFoldsLetterCaseAndNothingElse) {
    for (uint32_t i = 0; i < Header::sHeaderNameCount; ++i) {
        const std::string name = Header::sHeaderName[i].name;
        const auto length = static_cast<int32_t>(name.size());
        for (int32_t at = 0; at < length; ++at) {
            for (int byte = 1; byte < 256; ++byte) {
                std::string text = name;
                text[at] = static_cast<char>(byte);
                EXPECT_EQ(Header::lookup(text.c_str(), length, true), registryType(text, true))
                    << name << " byte " << byte << " at " << at;
                EXPECT_EQ(Header::lookup(text.c_str(), length, false), registryType(text, false))
                    << name << " byte " << byte << " at " << at;
            }
        }
    }
}

// Names are read in any letter case and written in their standard forms.
TEST(HeaderTableTest, NamesAreReadInAnyCaseAndWrittenInTheirStandardForm) {
    const struct {
        const char* received;
        const char* written;
    } cases[] = {
        {"rack: 1 314 INVITE", "RAck: 1 314 INVITE"},
        {"RACK: 2 314 INVITE", "RAck: 2 314 INVITE"},
        {"user-to-user: 0102;encoding=hex", "User-to-User: 0102;encoding=hex"},
        {"User-To-User: 0304", "User-to-User: 0304"},
        {"rseq: 7", "RSeq: 7"},
    };
    for (const auto& c : cases) {
        Message message;
        ASSERT_EQ(parseExact(message, std::string("PRACK sip:h SIP/2.0\r\nVia: SIP/2.0/UDP a;branch=z9hG4bK1\r\n"
                                                  "Call-ID: c1\r\nCSeq: 2 PRACK\r\n") +
                                          c.received + "\r\n\r\n"),
                  SIP_COMPLETE)
            << c.received;
        EXPECT_EQ(message->getHeaderCount(Header::EXTENSION), 0) << c.received;
        EXPECT_NE(built(message).find(std::string("\r\n") + c.written + "\r\n"), std::string::npos) << built(message);
    }
}

TEST(HeaderTableTest, MessageMakesEveryType) {
    Message message;
    for (int32_t i = Header::NONE + 1; i < Header::EXTENSION; ++i) {
        const auto type = static_cast<Header::Type>(i);
        Header* header = message->createHeader(type);
        ASSERT_NE(header, nullptr) << Header::writtenName(type);
        EXPECT_EQ(header->getType(), type);
    }
    EXPECT_EQ(message->createHeader(Header::EXTENSION), nullptr);
    ASSERT_GT(_Message::kSlotCount, Header::EXTENSION + 1);
}

} // namespace
}}} // namespace com::qelto::sip
