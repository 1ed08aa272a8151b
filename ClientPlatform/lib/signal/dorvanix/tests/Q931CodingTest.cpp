// Q.931 messages: the octets written for a record (the Setup's default
// bearer capability, the IE order), the errors of building and parsing,
// received messages read back into records, and H.225.0 messages with
// their user information, every built one also read by tshark.
#include "asn1per/Print.h"
#include "asn1per/testing/SamplePdus.h"
#include "signal/dorvanix/QxH225Q931.h"
#include "signal/dorvanix/QxUserServices.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Octets = std::vector<uint8_t>;

// The record lives on the heap because it holds its IEs' contents within itself, some four
// thousand octets. `state` is the call state, which a Status writes out. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value.
std::unique_ptr<QxQ931Message> Started(uint8_t type, uint16_t crv = 5, uint8_t state = 0)
{
    auto message = std::make_unique<QxQ931Message>();
    EXPECT_EQ(QxQ931InitMessage(type, message.get(), crv, state), 0u);
    return message;
}

// `length` carries the room in and the number of octets written out, so the vector is cut to the
// message itself.
Octets Written(const QxQ931Message& message)
{
    Octets out(512);
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(QxQ931BuildMessage(&message, out.data(), &length), 0u);
    out.resize(length);
    return out;
}

// The pointer leads into the message's own content area, so it lives no longer than the message
// and may be stale once an IE is enlarged. The caller has to name the type that belongs to the IE;
// the cast checks nothing.
template <typename T>
T* Alloc(QxQ931Message& message, uint8_t ie)
{
    void* content = nullptr;
    EXPECT_EQ(QxQ931AllocIE(ie, &message, &content), 0u) << std::hex << int(ie);
    return static_cast<T*>(content);
}

QxStatus Parse(QxQ931Message& message, const Octets& octets)
{
    return QxQ931ParseMessage(&message, octets.data(), static_cast<uint32_t>(octets.size()));
}

// A received message: header with a 2-octet call reference 0x8005, the
// type, then the IEs' octets.
Octets Received(uint8_t type, const Octets& ies)
{
    // The header takes five octets, so the IEs start at index 5, where one of the tests inserts a
    // further IE.
    Octets out = {0x08, 0x02, 0x80, 0x05, type};
    out.insert(out.end(), ies.begin(), ies.end());
    return out;
}

// The user-user IE has a length of two octets, here 2: the discriminator 0x05 and one octet of
// content.
const Octets kUserUser = {0x7E, 0x00, 0x02, 0x05, 0x20};

TEST(Q931Coding, ASetupAloneCarriesTheDefaultBearerCapability)
{
    // No IE is allocated, yet a bearer capability is written. Its octets each have the extension
    // bit 0x80: 0x88 is capability 0x08, 0xD0 is packet mode (2 shifted left by 5) with rate 0x10,
    // and 0xA5 is layer 1 (0x20) with protocol 5.
    EXPECT_EQ(Written(*Started(QX_Q931_SETUP, 0x0005)),
              (Octets{0x08, 0x02, 0x00, 0x05, 0x05, 0x04, 0x03, 0x88, 0xD0, 0xA5}));
}

TEST(Q931Coding, IEsAreWrittenInTheirOrderWhateverTheOrderOfAllocation)
{
    // The flag bit of 0x8123 is written as it stands, giving the octets 81 23. The IEs below are
    // allocated with user-user first, while the expected octets have sending complete first and
    // the rest by rising identifier.
    auto setup = Started(QX_Q931_SETUP, 0x8123);
    auto* uu = Alloc<QxQ931LengthAndOctets>(*setup, QX_Q931_IE_USER_USER);
    // Counts the discriminator and the two octets after it. The facility's length further down
    // counts its octets alone.
    uu->length = 3;
    uu->discriminator = 5;
    uu->octets[0] = 0xAA;
    uu->octets[1] = 0xBB;
    auto* called = Alloc<QxQ931CalledNumber>(*setup, QX_Q931_IE_CALLED_NUMBER);
    called->typeAndPlan = 0x81;
    // The called digits end at their NUL, while the calling digits below are counted by `length`
    // and need no terminator.
    std::strcpy(called->digits, "2000");
    auto* calling = Alloc<QxQ931CallingNumber>(*setup, QX_Q931_IE_CALLING_NUMBER);
    calling->typeAndPlan = 0x01; // no extension bit: octet 3a follows
    calling->presentation = 0x00;
    calling->length = 4;
    std::memcpy(calling->digits, "1000", 4);
    *Alloc<uint8_t>(*setup, QX_Q931_IE_SIGNAL) = 0x01;
    auto* keypad = Alloc<QxQ931Keypad>(*setup, QX_Q931_IE_KEYPAD);
    keypad->length = 1;
    keypad->digits[0] = '5';
    std::strcpy(Alloc<char>(*setup, QX_Q931_IE_DISPLAY), "Agent");
    *Alloc<uint8_t>(*setup, QX_Q931_IE_NOTIFICATION) = 0x01;
    auto* facility = Alloc<QxQ931LengthAndOctets>(*setup, QX_Q931_IE_FACILITY);
    facility->length = 1;
    facility->octets[0] = 0x91;
    // Starts as a non-null value, so that the null found afterwards must have been written by the
    // call: sending complete is a single octet and has no content to fill in.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(QxQ931AllocIE(QX_Q931_IE_SENDING_COMPLETE, setup.get(), &none), 0u);
    EXPECT_EQ(none, nullptr);

    const Octets expected = {0x08, 0x02, 0x81, 0x23, 0x05,                // header
                             0xA1,                                        // sending complete
                             0x04, 0x03, 0x88, 0xD0, 0xA5,                // bearer capability
                             0x1C, 0x01, 0x91,                            // facility
                             0x27, 0x01, 0x81,                            // notification
                             0x28, 0x05, 'A',  'g',  'e',  'n', 't',      // display
                             0x2C, 0x01, '5',                             // keypad
                             0x34, 0x01, 0x01,                            // signal
                             0x6C, 0x06, 0x01, 0x80, '1',  '0', '0', '0', // calling party number
                             0x70, 0x05, 0x81, '2',  '0',  '0', '0',      // called party number
                             0x7E, 0x00, 0x03, 0x05, 0xAA, 0xBB};         // user-user
    EXPECT_EQ(Written(*setup), expected);
}

TEST(Q931Coding, StatusAndReleaseCompleteWriteTheirCauseAndState)
{
    // The state 10 given here is enough for the call state IE, 14 01 0A at the end of the message;
    // it is never allocated.
    auto status = Started(QX_Q931_STATUS, 0x0001, 10);
    auto* cause = Alloc<QxQ931Cause>(*status, QX_Q931_IE_CAUSE);
    cause->codingLocation = 0x00;
    // The builder adds the extension bit: 30 is 0x1E and goes out as 0x9E, and the location 0
    // above as 0x80.
    cause->value = 30;
    EXPECT_EQ(Written(*status), (Octets{0x08, 0x02, 0x00, 0x01, 0x7D, 0x08, 0x02, 0x80, 0x9E, 0x14, 0x01, 0x0A}));

    // Unlike the Setup's bearer capability, a cause that was not allocated is not filled in by
    // default, so the header is all there is.
    auto release = Started(QX_Q931_RELEASE_COMPLETE);
    EXPECT_EQ(Written(*release), (Octets{0x08, 0x02, 0x00, 0x05, 0x5A}));
}

TEST(Q931Coding, AMultirateBearerGetsItsMultiplierOctetOnlyWhenOneIsStored)
{
    auto setup = Started(QX_Q931_SETUP);
    auto* bc = Alloc<QxQ931BearerCapability>(*setup, QX_Q931_IE_BEARER_CAPABILITY);
    bc->capability = 0x00;
    bc->mode = 0; // circuit
    bc->rate = 0x18;
    bc->layer1Protocol = 2;
    EXPECT_EQ(Written(*setup), (Octets{0x08, 0x02, 0x00, 0x05, 0x05, 0x04, 0x03, 0x80, 0x98, 0xA2}));
    // The same record is written again. The multiplier 6 goes out as 0x86 between the rate and
    // layer 1, and the IE's length grows from 3 to 4; the first writing shows that 0 stands for no
    // multiplier.
    bc->rateMultiplier = 6;
    EXPECT_EQ(Written(*setup), (Octets{0x08, 0x02, 0x00, 0x05, 0x05, 0x04, 0x04, 0x80, 0x98, 0x86, 0xA2}));
}

TEST(Q931Coding, ErrorsOfBuilding)
{
    auto release = Started(QX_Q931_RELEASE_COMPLETE);
    void* content = nullptr;
    // Two codes are told apart here: ending in 0002 for an IE that this type of message does not
    // take, and in 0007 for one that it takes but that is not present, as with the cause on the
    // next line.
    EXPECT_EQ(QxQ931AllocIE(QX_Q931_IE_CALLED_NUMBER, release.get(), &content), 0xC4020002u);
    EXPECT_EQ(QxQ931GetIE(QX_Q931_IE_CAUSE, release.get(), &content), 0xC4020007u);
    EXPECT_EQ(QxQ931GetIE(QX_Q931_IE_CALL_STATE, release.get(), &content), 0xC4020002u);
    EXPECT_EQ(QxQ931AllocIEContents(QX_Q931_IE_DISPLAY, release.get(), 8), 0xC4020002u);

    QxQ931Message unknown{};
    EXPECT_EQ(QxQ931InitMessage(0x45, &unknown, 1, 0), 0xC4020002u); // a type without a row

    // Three octets are refused outright with 0002. Four are accepted as a buffer but run out with
    // 0004, since the header alone needs five. `length` is set again in between because the
    // builder is given its address.
    uint8_t small[3];
    uint32_t length = sizeof small;
    EXPECT_EQ(QxQ931BuildMessage(release.get(), small, &length), 0xC4020002u);
    uint8_t four[4];
    length = sizeof four;
    EXPECT_EQ(QxQ931BuildMessage(Started(QX_Q931_SETUP).get(), four, &length), 0xC4020004u);
}

TEST(Q931Coding, AFullContentAreaFailsTheAllocationAndKeepsTheRecord)
{
    auto facility = Started(QX_Q931_FACILITY);
    Alloc<QxQ931LengthAndOctets>(*facility, QX_Q931_IE_FACILITY);
    EXPECT_EQ(QxQ931AllocIEContents(QX_Q931_IE_FACILITY, facility.get(), 4076), 0u); // room 4092
    // A copy of the whole record, to show that the failed enlargement changes neither the IE's
    // room nor the octets in use. The flag `full` is what tells of the failure afterwards.
    const QxQ931Message before = *facility;
    EXPECT_EQ(QxQ931AllocIEContents(QX_Q931_IE_FACILITY, facility.get(), 200), 0xC4020004u);
    EXPECT_TRUE(facility->full);
    EXPECT_EQ(facility->room[4], before.room[4]);
    EXPECT_EQ(facility->used, before.used);
    void* content = nullptr;
    // A new IE fails in the same way and leaves no trace: asking for it then gives 0007, not
    // present, instead of a half-made IE.
    EXPECT_EQ(QxQ931AllocIE(QX_Q931_IE_USER_USER, facility.get(), &content), 0xC4020004u);
    EXPECT_EQ(QxQ931GetIE(QX_Q931_IE_USER_USER, facility.get(), &content), 0xC4020007u);
}

TEST(Q931Coding, EnlargingAnEarlierIEKeepsItsContent)
{
    auto release = Started(QX_Q931_RELEASE_COMPLETE);
    auto* cause = Alloc<QxQ931Cause>(*release, QX_Q931_IE_CAUSE);
    cause->value = 16;
    // Allocated after the cause, so the cause is no longer the last IE in the content area when it
    // is enlarged.
    std::strcpy(Alloc<char>(*release, QX_Q931_IE_DISPLAY), "x");
    ASSERT_EQ(QxQ931AllocIEContents(QX_Q931_IE_CAUSE, release.get(), 18), 0u);
    // The pointer is fetched again, because enlarging the IE may have moved its content; the value
    // 16 set before must still be there.
    void* content = nullptr;
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_CAUSE, release.get(), &content), 0u);
    cause = static_cast<QxQ931Cause*>(content);
    EXPECT_EQ(cause->value, 16);
    cause->diagnosticsLength = 18;
    std::memset(cause->diagnostics, 0x41, 18);
    const Octets written = Written(*release);
    // Five octets of header, then the cause's identifier and length, then at least its 18
    // diagnostics. This makes sure that index 6, the length, exists before it is read.
    ASSERT_GE(written.size(), 7u + 18u);
    EXPECT_EQ(written[6], 20); // the cause's length: 18 diagnostics + 2
}

TEST(Q931Coding, ErrorsOfParsing)
{
    struct SCase {
        const char* name;
        Octets octets;
        QxStatus status;
    };
    // The code tells which stage refused the message: 0102 the discriminator, the call reference
    // or the overall length, 0103 a message type that is not taken, 0101 an IE. A damaged
    // mandatory IE fails the message, but a missing one does not: a Status without cause and call
    // state is accepted. A damaged optional IE is mostly dropped and the message accepted; the
    // notification with a content error is the exception among these cases.
    const std::vector<SCase> cases = {
        {"three octets", {0x08, 0x00, 0x05}, 0xC4020102},
        {"another discriminator", {0x09, 0x02, 0x00, 0x01, 0x05}, 0xC4020102},
        {"call reference of three octets", {0x08, 0x03, 0x00, 0x00, 0x01, 0x05}, 0xC4020102},
        {"one-octet call reference", {0x08, 0x01, 0x85, 0x7D, 0x08, 0x02, 0x80, 0x9E}, 0xC4020102},
        {"no call reference", {0x08, 0x00, 0x7D, 0x08, 0x02, 0x80, 0x9E}, 0xC4020102},
        {"connect acknowledge", Received(0x0F, kUserUser), 0xC4020103},
        {"disconnect", Received(0x45, kUserUser), 0xC4020103},
        {"release", Received(0x4D, kUserUser), 0xC4020103},
        {"user information", Received(0x20, kUserUser), 0xC4020103},
        {"bad identifier", Received(0x7B, {0x02, 0x01, 0x00}), 0xC4020101},
        {"mandatory bearer of an unknown capability", Received(0x05, {0x04, 0x02, 0x85, 0x90}), 0xC4020101},
        {"mandatory bearer too short", Received(0x05, {0x04, 0x01, 0x88}), 0xC4020101},
        {"mandatory user-user cut short", Received(0x01, {0x7E, 0x00, 0x09, 0x05}), 0xC4020101},
        {"mandatory user-user empty", Received(0x01, {0x7E, 0x00, 0x00}), 0xC4020101},
        {"mandatory call state out of range", Received(0x7D, {0x08, 0x02, 0x80, 0x9E, 0x14, 0x01, 0x05}), 0xC4020101},
        {"optional notification with a content error", Received(0x6E, {0x27, 0x01, 0x83}), 0xC4020101},
        {"optional progress of another coding standard", Received(0x01, {0x1E, 0x02, 0xE1, 0x88}), 0},
        {"optional IE cut short", Received(0x01, {0x28, 0x09, 'a'}), 0},
        {"status without cause or call state", Received(0x7D, {}), 0},
        {"status enquiry", Received(0x75, {}), 0},
    };
    for (const SCase& c : cases) {
        // All cases fail at the same line, so the name is what identifies the one that did.
        SCOPED_TRACE(c.name);
        QxQ931Message message{};
        EXPECT_EQ(Parse(message, c.octets), c.status);
    }
}

TEST(Q931Coding, AReceivedMessageIsReadBackIntoItsRecord)
{
    const Octets octets = Received(0x05, {
                                             0xA1,                               // sending complete
                                             0x04, 0x04, 0x88, 0xD8, 0x90, 0xA5, // multirate bearer with multiplier
                                             0x04, 0x03, 0x80, 0x90, 0xA2,       // repeated: ignored
                                             0x28, 0x04, 'A',  0x00, 'B',  'C',  // display ends at the NUL
                                             0x6C, 0x03, 0x21, 0x83, '7',        // calling number, octet 3a
                                             0x70, 0x00,                         // empty called number
                                             0x96, 0x28, 0x02, 'Z',  'Z',        // locked to codeset 6: skipped
                                         });
    Octets withUserUser = octets;
    // Inserted right after the header. At the end it would follow the shift to codeset 6 and be
    // skipped along with the display there. Coming first also puts it out of the usual order,
    // which the parser has to accept.
    withUserUser.insert(withUserUser.begin() + 5, kUserUser.begin(), kUserUser.end());
    QxQ931Message message{};
    ASSERT_EQ(Parse(message, withUserUser), 0u);
    // The protocol discriminator 0x08 is kept in the high octet and the type 0x05 in the low one.
    EXPECT_EQ(message.messageType, 0x0805);
    EXPECT_EQ(message.callReference, 0x0005); // the sender's flag inverted
    void* content = nullptr;
    EXPECT_EQ(QxQ931GetIE(QX_Q931_IE_SENDING_COMPLETE, &message, &content), 0u);
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_BEARER_CAPABILITY, &message, &content), 0u);
    const auto* bc = static_cast<QxQ931BearerCapability*>(content);
    EXPECT_EQ(bc->capability, 0x08);
    // From the octet 0xD8: without the extension bit and the mode 0x40, 0x18 is left. The repeated
    // bearer would have given 0x10 here and capability 0 above, so these values also show that the
    // first one counts.
    EXPECT_EQ(bc->rate, 0x18);
    EXPECT_EQ(bc->rateMultiplier, 0x10);
    EXPECT_EQ(bc->layer1Protocol, 5);
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_DISPLAY, &message, &content), 0u);
    EXPECT_STREQ(static_cast<char*>(content), "A");
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_CALLING_NUMBER, &message, &content), 0u);
    const auto* calling = static_cast<QxQ931CallingNumber*>(content);
    // The octet 0x21 lacks the extension bit, so the next one, 0x83, is octet 3a and not a digit.
    // Less its own extension bit it gives 3, and of the three octets one is left as the digit "7".
    EXPECT_EQ(calling->presentation, 0x03);
    EXPECT_EQ(std::string(calling->digits, calling->length), "7");
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_CALLED_NUMBER, &message, &content), 0u);
    // An empty number is stored as "^", which keeps it apart from an IE that is absent; the
    // builder turns the mark back into length 0.
    EXPECT_STREQ(static_cast<QxQ931CalledNumber*>(content)->digits, "^");
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_USER_USER, &message, &content), 0u);
    const auto* uu = static_cast<QxQ931LengthAndOctets*>(content);
    EXPECT_EQ(uu->length, 2);
    EXPECT_EQ(uu->discriminator, 5);
    EXPECT_EQ(uu->octets[0], 0x20);

    // Written again: the empty called number with length 0, the repeat
    // and the other codeset gone, the call reference's flag as stored.
    const Octets again = Written(message);
    // The user-user IE, received first, is now last, as the builder follows its own order. The
    // display shrinks from four octets to the one before its NUL.
    const Octets expected = {0x08, 0x02, 0x00, 0x05, 0x05, 0xA1, 0x04, 0x04, 0x88, 0xD8, 0x90, 0xA5, 0x28, 0x01,
                             'A',  0x6C, 0x03, 0x21, 0x83, '7',  0x70, 0x00, 0x7E, 0x00, 0x02, 0x05, 0x20};
    EXPECT_EQ(again, expected);
}

TEST(Q931Coding, ACauseWhoseOctet3aTakesTheLastOctetHasNoValueAndIsRefused)
{
    // Cause 00 80: octet 3 without its extension bit, octet 3a, no value.
    QxQ931Message message{};
    // The length 2 is used up by 0x00, which announces octet 3a, and by 0x80, which is that octet.
    // Nothing is left for the cause value.
    EXPECT_EQ(Parse(message, Received(0x7D, {0x08, 0x02, 0x00, 0x80, 0x14, 0x01, 0x0A})), 0xC4020101)
        << "mandatory in a Status";
    Octets release = Received(0x5A, kUserUser);
    // With the cause at the very end, a parser that took the value from the next octet would read
    // beyond the message.
    release.insert(release.end(), {0x08, 0x02, 0x00, 0x80}); // the message's last octets
    ASSERT_EQ(Parse(message, release), 0u) << "optional in a Release complete";
    void* content = nullptr;
    // The faulty cause is dropped, so it counts as not present although the message itself was
    // accepted.
    EXPECT_EQ(QxQ931GetIE(QX_Q931_IE_CAUSE, &message, &content), 0xC4020007);
}

TEST(Q931Coding, ReceivedCausesAndProgressKeepLocationZeroAsFifteen)
{
    QxQ931Message message{};
    // The cause is 08 03 80 90 01: location 0, value 0x10 once the extension bit is taken off, and
    // one diagnostic octet, the length 3 less the two before it. The progress IE 1E 02 80 88 has
    // location 0 as well, and description 8.
    ASSERT_EQ(
        Parse(message, Received(0x03, {0x08, 0x03, 0x80, 0x90, 0x01, 0x1E, 0x02, 0x80, 0x88, 0x7E, 0x00, 0x01, 0x05})),
        0u);
    void* content = nullptr;
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_CAUSE, &message, &content), 0u);
    const auto* cause = static_cast<QxQ931Cause*>(content);
    EXPECT_EQ(cause->codingLocation, 0x0F);
    EXPECT_EQ(cause->value, 0x10);
    EXPECT_EQ(cause->diagnosticsLength, 1);
    ASSERT_EQ(QxQ931GetIE(QX_Q931_IE_PROGRESS, &message, &content), 0u);
    EXPECT_EQ(static_cast<QxQ931Progress*>(content)->codingLocation, 0x0F);
    EXPECT_EQ(static_cast<QxQ931Progress*>(content)->description, 0x08);
}

// Global because the service is a plain function pointer, through which a test cannot pass an
// object of its own.
std::string g_criticalError;

void RecordCriticalError(int facility, int subFacility, const char*, int, const char* format, ...)
{
    // Keeps the format text as it is and leaves the variable arguments unread, so a test compares
    // against the text with its "%x" and "%d" still in place.
    g_criticalError = std::to_string(facility) + "/" + std::to_string(subFacility) + " " + format;
}

// Gives each test a fresh coding context for H.225.0 call signalling. If an assertion in `SetUp`
// fails, the body of the test is not run.
class H225Q931 : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&m_coding, QX_ASN1_PDUTYPE_H225_Q931), 0u);
    }

    // The message is not const: the builder puts the encoded user information into the content
    // area of the message it is given, so that area needs room for it. The buffer is larger than
    // in `Written` for the same reason.
    Octets Built(QxH225Q931Message& message)
    {
        Octets out(8192);
        uint32_t length = static_cast<uint32_t>(out.size());
        EXPECT_EQ(QxH225Q931BuildMessage(&m_coding, &message, out.data(), &length), 0u);
        out.resize(length);
        return out;
    }

    QxASN1Context m_coding;
};

TEST_F(H225Q931, TheUserInformationTravelsInTheUserUserIE)
{
    asn1per::Value setup = asn1per::samples::Setup();
    auto message = std::make_unique<QxH225Q931Message>();
    ASSERT_EQ(QxQ931InitMessage(QX_Q931_SETUP, &message->q931, 0x0007, 0), 0u);
    message->userInformation = &setup;
    const Octets octets = Built(*message);
    // Makes sure that the octets looked at below, up to index 13, exist.
    ASSERT_GT(octets.size(), 16u);
    EXPECT_EQ(Octets(octets.begin(), octets.begin() + 10),
              (Octets{0x08, 0x02, 0x00, 0x07, 0x05, 0x04, 0x03, 0x88, 0xD0, 0xA5}));
    EXPECT_EQ(octets[10], 0x7E);
    // The IE's length sits at indexes 11 and 12 and covers all that follows, from the
    // discriminator at 13 to the end of the message; so the user-user IE is the last one.
    EXPECT_EQ(octets[11] << 8 | octets[12], static_cast<int>(octets.size()) - 13);
    EXPECT_EQ(octets[13], 0x05);

    auto received = std::make_unique<QxH225Q931Message>();
    asn1per::Value decoded;
    // Must be set before parsing, as this is where the decoded user information goes.
    received->userInformation = &decoded;
    ASSERT_EQ(QxH225Q931ParseMessage(&m_coding, received.get(), octets.data(), static_cast<uint32_t>(octets.size())),
              0u);
    // The values are compared through their printed text, so a failure shows the fields that
    // differ.
    EXPECT_EQ(asn1per::Print(decoded), asn1per::Print(setup));
}

TEST_F(H225Q931, WrongContextsAndUserInformationThatDoesNotFitAreRefused)
{
    auto message = std::make_unique<QxH225Q931Message>();
    ASSERT_EQ(QxQ931InitMessage(QX_Q931_FACILITY, &message->q931, 1, 0), 0u);
    uint8_t buffer[64];
    uint32_t length = sizeof buffer;
    QxASN1Context ras;
    ASSERT_EQ(QxASN1InitContext(&ras, QX_ASN1_PDUTYPE_H225_RAS), 0u);
    // A context prepared for RAS is refused when building and when parsing, with a code that
    // starts with C401, unlike the C402 of the Q.931 errors.
    EXPECT_EQ(QxH225Q931BuildMessage(&ras, message.get(), buffer, &length), 0xC4010002u);
    EXPECT_EQ(QxH225Q931ParseMessage(&ras, message.get(), buffer, length), 0xC4010002u);

    // The content area nearly full: the user information cannot follow.
    void* content = nullptr;
    ASSERT_EQ(QxQ931AllocIE(QX_Q931_IE_FACILITY, &message->q931, &content), 0u);
    // Uses up nearly all of the message's content area, so it is this area and not the 64-octet
    // buffer that the user information fails to fit.
    ASSERT_EQ(QxQ931AllocIEContents(QX_Q931_IE_FACILITY, &message->q931, 4060), 0u);
    asn1per::Value setup = asn1per::samples::Setup(4);
    message->userInformation = &setup;
    // Set again, since the refused calls above were given its address.
    length = sizeof buffer;
    // The recording function is in place for the one call that has to fail; the empty record set
    // afterwards takes it out again, so that later tests do not write to the global.
    QxUserServices services{};
    services.criticalError = RecordCriticalError;
    ASSERT_EQ(QxSetUserServices(&services), 0u);
    EXPECT_EQ(QxH225Q931BuildMessage(&m_coding, message.get(), buffer, &length), 0xC4020004u);
    const QxUserServices defaults{};
    QxSetUserServices(&defaults);
    // "4/0" is the facility and subfacility passed by the library; the rest is its format text,
    // not filled in.
    EXPECT_EQ(g_criticalError,
              "4/0 QxH225Q931BuildMessage: QxQ931AllocIEContents failedret = 0x%x, crv = %d, msgType = 0x%x\n");
}

TEST_F(H225Q931, TsharkReadsEveryBuiltMessageAsTheTypeItIs)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    const uint8_t types[] = {QX_Q931_ALERTING, QX_Q931_CALL_PROCEEDING,  QX_Q931_PROGRESS, QX_Q931_SETUP,
                             QX_Q931_CONNECT,  QX_Q931_RELEASE_COMPLETE, QX_Q931_FACILITY, QX_Q931_INFORMATION,
                             QX_Q931_STATUS,   QX_Q931_STATUS_ENQUIRY,   QX_Q931_NOTIFY,   QX_Q931_SETUP_ACKNOWLEDGE};
    std::vector<Octets> built;
    std::string expected;
    for (uint8_t type : types) {
        auto message = std::make_unique<QxH225Q931Message>();
        ASSERT_EQ(QxQ931InitMessage(type, &message->q931, 0x0009, 10), 0u);
        void* content = nullptr;
        // Called directly and not through `Alloc`, whose check would fail the test: not every type
        // takes a cause or a display, and where the allocation is refused the message simply goes
        // without.
        if (QxQ931AllocIE(QX_Q931_IE_CAUSE, &message->q931, &content) == 0)
            static_cast<QxQ931Cause*>(content)->value = 16;
        if (QxQ931AllocIE(QX_Q931_IE_DISPLAY, &message->q931, &content) == 0)
            std::strcpy(static_cast<char*>(content), "Qelto");
        // Here `Alloc` and its check are right, since a Notify has to take this IE.
        if (type == QX_Q931_NOTIFY)
            *Alloc<uint8_t>(message->q931, QX_Q931_IE_NOTIFICATION) = 0x01;
        asn1per::Value setup = asn1per::samples::Setup();
        if (type == QX_Q931_SETUP)
            message->userInformation = &setup;
        Octets tpkt = Built(*message);
        // The TPKT header is version 3, a zero octet and the length in two octets, high one first,
        // which counts these four octets as well: a message of 10 octets is framed as 03 00 00 0E.
        const size_t length = tpkt.size() + 4; // framed as on the connection
        tpkt.insert(tpkt.begin(), {0x03, 0x00, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        built.push_back(tpkt);
        char line[16];
        // The form in which tshark prints the field, so a Setup adds the line "0x05".
        std::snprintf(line, sizeof line, "0x%02x", type);
        expected += line;
        expected += "\n";
    }
    TestPeers::CPduDissector dissector("q931.tpkt", built);
    // Gathered into one string, so that a message which is missing, split in two or read as
    // another type shows up in a single comparison.
    std::string types_seen;
    for (const std::string& line : dissector.Fields({"q931.message_type"}))
        types_seen += line + "\n";
    EXPECT_EQ(types_seen, expected) << dissector.Verbose();
    EXPECT_EQ(dissector.Problems(), "") << dissector.Verbose();
    // The Setup's bearer capability and its user information.
    const std::vector<std::string> setupFields = dissector.Fields(
        {"q931.information_transfer_capability", "q931.transfer_mode", "q931.uil1", "h225.setup_element"});
    // Guards the index 3 used below, which is the Setup's place in `types`; a change to the order
    // of that list has to be followed here.
    ASSERT_EQ(setupFields.size(), built.size());
    // The line is split at its last tab. In front of it are the capability, mode and layer 1
    // protocol of the default bearer 88 D0 A5; behind it is the H.225.0 element, which only has to
    // be there, whatever its text.
    EXPECT_EQ(setupFields[3].substr(0, setupFields[3].rfind('\t')), "0x08\t0x02\t0x05") << setupFields[3];
    EXPECT_NE(setupFields[3].substr(setupFields[3].rfind('\t') + 1), "");
}

} // namespace
