// The generated header table against the classes: every type's written name
// finds the type again in the registry (compact forms too), and the message
// makes a header of every type that reports that type.
#include "sip/msg/Header.h"
#include "sip/msg/Message.h"

#include <gtest/gtest.h>

#include <strings.h>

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
