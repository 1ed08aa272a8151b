/*
 * Checks how a media type is read, changed and written. Known types and subtypes become enum
 * values, and a subtype that is not known keeps its text in the arena, so the store is freed only
 * after the last media that uses it.
 */
#include "sip/core/Builder.h"
#include "sip/core/Media.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(MediaTest, ParseAndBuild) {
    RStoreBase* store = RStoreBase::Create(256);
    ASSERT_NE(store, nullptr);
    // Case is folded, blanks around the slash vanish and parameters are not written back. An
    // unknown subtype keeps its name, but an unknown main type loses it: "foo" is written as
    // "other".
    const struct {
        const char* text;
        MediaType::Type type;
        ContentType::Type content;
        const char* written;
    } cases[] = {
        {"application/SDP", MediaType::APPLICATION, ContentType::SDP, "application/sdp"},
        {" Multipart / Mixed ;boundary=x", MediaType::MULTIPART, ContentType::MIXED, "multipart/mixed"},
        {"application/vnd.Example+json", MediaType::APPLICATION, ContentType::UNKNOWN, "application/vnd.example+json"},
        {"*/*", MediaType::ANY, ContentType::ANY, "*/*"},
        {"foo/pidf+xml", MediaType::OTHER, ContentType::PIDF, "other/pidf+xml"},
    };
    for (const auto& c : cases) {
        Media media;
        EXPECT_EQ(media.setMedia(c.text, *store), 1) << c.text;
        EXPECT_EQ(media.getMediaType(), c.type) << c.text;
        EXPECT_EQ(media.getContentType(), c.content) << c.text;
        Builder builder;
        media.Build(builder);
        EXPECT_EQ(std::string(builder.ToString()), c.written) << c.text;
    }

    Media text{MediaType(MediaType::TEXT), ContentType(ContentType::PLAIN)};
    text.setCharset(Charset("utf-8"));
    Builder builder;
    text.Build(builder);
    // The charset is written by its own spelling, not as it was given.
    EXPECT_EQ(std::string(builder.ToString()), "text/plain;charset=UTF-8");

    Media named;
    named.setMediaType(MediaType(MediaType::APPLICATION));
    named.setContentTypeName("x-custom", *store);
    EXPECT_EQ(std::string(named.getContentTypeName()), "x-custom");
    // Setting a known content type must displace the custom name stored before.
    named.setMediaType(MediaType(MediaType::APPLICATION), ContentType(ContentType::SDP));
    EXPECT_EQ(std::string(named.getContentTypeName()), "sdp");
    Media none;
    Parser empty(";x");
    // With nothing before the semicolon there is no type to read, so the parse fails.
    EXPECT_EQ(none.Parse(empty, store), 0);
    store->Free();
}

} // namespace
}}} // namespace com::qelto::sip
