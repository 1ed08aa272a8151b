// The terminal's feature tags of a Contact: each is read into its own
// member (not the generic list), written back in a fixed order, quoted where
// its value needs it, and survives a copy whose source then goes, a clone
// and the byte form.
#include "HeaderTestKit.h"
#include "sip/msg/ContactHeader.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

struct FeatureTag {
    const char* name;
    string8 (ContactHeader::*get)() const;
    void (ContactHeader::*set)(const char*);
};

// In the order they are written.
const FeatureTag kTags[] = {
    {"+qelto.gmtoffset", &ContactHeader::getQeltoGmtOffset, &ContactHeader::setQeltoGmtOffset},
    {"+qelto.js-ver", &ContactHeader::getQeltoJsVersion, &ContactHeader::setQeltoJsVersion},
    {"+qelto.model", &ContactHeader::getQeltoModel, &ContactHeader::setQeltoModel},
    {"+qelto.sn", &ContactHeader::getQeltoSerialNumber, &ContactHeader::setQeltoSerialNumber},
    {"+qelto.firmware", &ContactHeader::getQeltoFirmware, &ContactHeader::setQeltoFirmware},
};

std::string str(const string8& text) { return text.isNull() ? std::string("<null>") : std::string(text.getText()); }

TEST(ContactFeatureTagTest, EachTagHasItsMember) {
    for (const FeatureTag& tag : kTags) {
        SCOPED_TRACE(tag.name);
        const std::string name = tag.name;
        OneHeader one(Header::CONTACT, "<sip:a@h>;" + name + "=\"2.1 beta\"");
        ASSERT_EQ(one.result, 1);
        const auto& contact = one.as<ContactHeader>();
        EXPECT_EQ(str((contact.*tag.get)()), "2.1 beta");
        EXPECT_TRUE(contact.getParameter(tag.name).isNull());
        EXPECT_EQ(one.out(), "Contact: <sip:a@h>;" + name + "=\"2.1 beta\"\r\n");

        Request request(Method::REGISTER, "sip:h");
        ContactHeader* made = request->createContactHeader();
        (made->*tag.set)("7");
        EXPECT_EQ(lineOf(*made), "Contact: *;" + name + "=7\r\n");
    }
}

const char kAllTags[] =
    "Contact: <sip:c@h>;+qelto.gmtoffset=-300;+qelto.js-ver=\"4.2 rc1\";+qelto.model=M1;+qelto.sn=42;"
    "+qelto.firmware=9.1\r\n";

TEST(ContactFeatureTagTest, TagsSurviveCopyCloneAndByteForm) {
    // Read in another order, written in the fixed one.
    Message source;
    ASSERT_EQ(source.Parse("REGISTER sip:h SIP/2.0\r\n"
                           "Contact: <sip:c@h>;+qelto.firmware=9.1;+qelto.sn=42;+qelto.model=M1;"
                           "+qelto.js-ver=\"4.2 rc1\";+qelto.gmtoffset=-300\r\n\r\n"),
              SIP_COMPLETE);
    ASSERT_NE(built(source).find(kAllTags), std::string::npos) << built(source);

    Message clone(source->clone());
    clone->Free();
    Request target(Method::REGISTER, "sip:h");
    ASSERT_NE(target->copyHeader(*source.get(), Header::CONTACT, 0), nullptr);
    source.Delete();
    EXPECT_NE(built(clone).find(kAllTags), std::string::npos) << built(clone);
    clone.Delete();
    // The address sanitizer sees any text still read from the source.
    EXPECT_NE(built(target).find(kAllTags), std::string::npos) << built(target);
    target->ToWire();
    target->FromWire();
    EXPECT_NE(built(target).find(kAllTags), std::string::npos) << built(target);
    EXPECT_EQ(str(target->getContactHeader(0)->getQeltoJsVersion()), "4.2 rc1");
}

}  // namespace
}}}  // namespace com::qelto::sip
