// The coding contexts: every operation refused before the library's
// initialisation and on a context that is not ready, the PDU types
// accepted and refused, and PDUs through the contexts with the
// unconsumed-length and failure rules of decoding.
#include "asn1per/testing/SamplePdus.h"
#include "signal/dorvanix/QxASN1.h"
#include "signal/dorvanix/QxUserServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using asn1per::Value;

// Severity 3 and facility 8 (ASN.1) give 0xC8000000; the low 16 bits are the code, here 0x000C for
// a library not initialised and 0x0002 below for an invalid argument.
constexpr QxStatus kNotInitialised = 0xC800000C;
constexpr QxStatus kInvalidArgument = 0xC8000002;

// The context is the only parameter left open, so one list of calls can be run against a fresh, a
// null and an unready context. The name identifies the operation in failure output.
struct SOperation {
    const char* name;
    std::function<QxStatus(QxASN1Context*)> call;
};

// Every operation on a context, with pointers that would be good ones.
std::vector<SOperation> Operations()
{
    // Static because the lambdas use both objects after this function has returned.
    static const Value rrq = asn1per::samples::Rrq();
    static const uint8_t octets[] = {0x00};
    return {
        {"InitContext", [](QxASN1Context* c) { return QxASN1InitContext(c, QX_ASN1_PDUTYPE_H225_RAS); }},
        {"EncodePDU",
         [](QxASN1Context* c) {
             uint8_t* buffer = nullptr;
             uint32_t length = 0;
             return QxASN1EncodePDU(c, &rrq, &buffer, &length);
         }},
        {"DecodePDU",
         [](QxASN1Context* c) {
             Value* value = nullptr;
             const uint8_t* data = octets;
             uint32_t length = sizeof octets;
             return QxASN1DecodePDU(c, &value, &data, &length);
         }},
        {"FreePDU", [](QxASN1Context* c) { return QxASN1FreePDU(c, nullptr); }},
        {"FreeBuf", [](QxASN1Context* c) { return QxASN1FreeBuf(c, nullptr); }},
        {"SetPrimaryFlags", [](QxASN1Context* c) { return QxASN1SetPrimaryFlags(c, 2); }},
        {"SetSecondaryFlags", [](QxASN1Context* c) { return QxASN1SetSecondaryFlags(c, 2); }},
    };
}

// The library's initialisation is for the whole process: this test runs in
// a fresh process of its own, where no other test initialised it.
TEST(ASN1ContextDeathTest, EveryOperationBeforeTheLibraryIsInitialisedIsRefused)
{
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // the child does not inherit an initialisation made by this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string wrong;
            for (const SOperation& operation : Operations()) {
                // A new context for each call keeps one operation from affecting the next.
                // InitContext is in the list too and must be refused like the others.
                QxASN1Context context;
                if (QxStatus status = operation.call(&context); status != kNotInitialised)
                    wrong += std::string(operation.name) + " gave " + std::to_string(status) + "; ";
            }
            std::fprintf(stderr, "%s", wrong.c_str());
            std::exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// SetUp runs before each test, so the library's initialisation is called repeatedly in one process
// and must return 0 every time. If it fails, the test body is not run.
class ASN1Context : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QxASN1InitLibrary(), 0u); }

    static QxASN1Context& Ready(QxASN1Context& context, uint32_t type)
    {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function
        // returning void. A failure is recorded and the caller carries on with the context.
        EXPECT_EQ(QxASN1InitContext(&context, type), 0u);
        return context;
    }
};

TEST_F(ASN1Context, OperationsOnANullOrUnreadyContextAreRefused)
{
    for (const SOperation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        EXPECT_EQ(operation.call(nullptr), kInvalidArgument);
        // InitContext is left out because an unready context is exactly what it is meant to
        // receive.
        if (std::string(operation.name) != "InitContext") {
            QxASN1Context unready;
            EXPECT_EQ(operation.call(&unready), kInvalidArgument);
        }
    }
}

TEST_F(ASN1Context, TypesOneToFiveAreReadyTheH450TypesAndOthersRefused)
{
    struct SCase {
        uint32_t type;
        QxStatus status;
    };
    // Three outcomes are covered: accepted types, H.450 types refused with code 0x0007, and
    // numbers refused as invalid arguments. Zero belongs to the last group and is also the pduType
    // that a refused context is left with.
    const std::vector<SCase> cases = {
        {0, kInvalidArgument},
        {QX_ASN1_PDUTYPE_H225_Q931, 0},
        {QX_ASN1_PDUTYPE_H225_RAS, 0},
        {QX_ASN1_PDUTYPE_H225_CLEARTOKEN, 0},
        {QX_ASN1_PDUTYPE_H245, 0},
        {QX_ASN1_PDUTYPE_H245_OLC, 0},
        {QX_ASN1_PDUTYPE_H450, 0xC8000007},
        {QX_ASN1_PDUTYPE_H4502_CT_SETUP_ARG, 0xC8000007},
        {QX_ASN1_PDUTYPE_H4503_CD_UNSPECIFIED_PARM, 0xC8000007},
        {28, kInvalidArgument},
        {0xFFFFFFFF, kInvalidArgument},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        QxASN1Context context;
        context.pduType = QX_ASN1_PDUTYPE_H245; // as a context used before
        EXPECT_EQ(QxASN1InitContext(&context, c.type), c.status);
        // A refused initialisation must reset the type set above to 0, or the context would still
        // pass for one ready for H.245.
        EXPECT_EQ(context.pduType, c.status ? 0u : c.type);
        if (c.status == 0) {
            EXPECT_EQ(context.primaryFlags, 0xA80u);
            EXPECT_EQ(context.secondaryFlags, 0x80u);
        }
    }
    // The refused H.450 types still have a row with a name, whereas 28 has none; that is why their
    // status codes differ.
    EXPECT_STREQ(QxASN1PduTypeRow(QX_ASN1_PDUTYPE_H4503_CD_UNSPECIFIED_PARM)->name,
                 "QX_ASN1_PDUTYPE_H4503_CD_UNSPECIFIED_PARM");
    EXPECT_EQ(QxASN1PduTypeRow(28), nullptr);
}

// Pairs a value with the type its context must be initialised for, since a context refuses values
// of another type.
struct SPdu {
    const char* name;
    uint32_t type;
    Value value;
};

// The RRQ's clear token alone.
Value ClearToken()
{
    const Value rrq = asn1per::samples::Rrq();
    // Returned by value, so the token is copied out before the local RRQ is destroyed. The sample
    // must hold at least one token.
    return rrq.Alternative().At("tokens").items.front();
}

// One sample for each of the five types InitContext accepts; a newly accepted type needs an entry
// here to be covered.
std::vector<SPdu> Pdus()
{
    using namespace asn1per::samples;
    return {{"RRQ", QX_ASN1_PDUTYPE_H225_RAS, Rrq()},
            {"Setup", QX_ASN1_PDUTYPE_H225_Q931, Setup(1)},
            {"ClearToken", QX_ASN1_PDUTYPE_H225_CLEARTOKEN, ClearToken()},
            {"TerminalCapabilitySet", QX_ASN1_PDUTYPE_H245, TerminalCapabilitySet()},
            {"OpenLogicalChannel", QX_ASN1_PDUTYPE_H245_OLC, Olc(1)}};
}

TEST_F(ASN1Context, PdusGoThroughTheirContextsAndAWholeDecodeLeavesNothing)
{
    for (const SPdu& pdu : Pdus()) {
        SCOPED_TRACE(pdu.name);
        QxASN1Context context;
        Ready(context, pdu.type);
        // A null buffer asks the encoder to allocate one, which is handed back through FreeBuf at
        // the end of the loop.
        uint8_t* buffer = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(QxASN1EncodePDU(&context, &pdu.value, &buffer, &length), 0u);
        ASSERT_NE(buffer, nullptr);
        ASSERT_GT(length, 0u);

        // A null value likewise makes the decoder allocate the result, to be released with
        // FreePDU.
        Value* decoded = nullptr;
        const uint8_t* data = buffer;
        uint32_t left = length;
        ASSERT_EQ(QxASN1DecodePDU(&context, &decoded, &data, &left), 0u);
        EXPECT_EQ(left, 0u);
        // A successful decode reports its progress through the remaining length alone; the data
        // pointer stays at the start of the PDU.
        EXPECT_EQ(data, buffer);
        ASSERT_NE(decoded, nullptr);
        // The values are compared through their printed form.
        EXPECT_EQ(asn1per::Print(*decoded), asn1per::Print(pdu.value));
        EXPECT_EQ(QxASN1FreePDU(&context, decoded), 0u);
        EXPECT_EQ(QxASN1FreeBuf(&context, buffer), 0u);
    }
}

TEST_F(ASN1Context, DecodeGivesTheOctetsLeftAndFillsACallersValue)
{
    QxASN1Context context;
    Ready(context, QX_ASN1_PDUTYPE_H225_RAS);
    const Value rrq = asn1per::samples::Rrq();
    std::vector<uint8_t> octets(512);
    uint8_t* buffer = octets.data();
    // The length carries the capacity in and the octets written out: 512 goes in, and the PDU's
    // size comes back.
    uint32_t length = static_cast<uint32_t>(octets.size());
    ASSERT_EQ(QxASN1EncodePDU(&context, &rrq, &buffer, &length), 0u);
    EXPECT_EQ(buffer, octets.data());
    // Cut to the PDU itself before three extra octets are appended, so exactly those three must be
    // left over after decoding.
    octets.resize(length);
    octets.insert(octets.end(), {0xDE, 0xAD, 0xBE});

    Value mine;
    Value* value = &mine;
    const uint8_t* data = octets.data();
    uint32_t left = static_cast<uint32_t>(octets.size());
    ASSERT_EQ(QxASN1DecodePDU(&context, &value, &data, &left), 0u);
    EXPECT_EQ(left, 3u);
    // The pointer must still be the caller's, which shows that the decoder filled the given value
    // and allocated none.
    EXPECT_EQ(value, &mine);
    EXPECT_EQ(asn1per::Print(mine), asn1per::Print(rrq));
}

TEST_F(ASN1Context, AFailedDecodeClearsTheDataPointerAndLength)
{
    QxASN1Context context;
    Ready(context, QX_ASN1_PDUTYPE_H225_RAS);
    const Value rrq = asn1per::samples::Rrq();
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(QxASN1EncodePDU(&context, &rrq, &buffer, &length), 0u);

    // A GRQ differs from the RRQ being decoded, so anything written into it by the failed decode
    // would show in the comparison below.
    Value untouched = asn1per::samples::Grq();
    Value* value = &untouched;
    const uint8_t* data = buffer;
    uint32_t left = length / 2;                                              // the PDU cut in the middle
    // Runtime errors are reported as 0x0100 plus the codec's number, so 1 becomes 0x0101.
    EXPECT_EQ(QxASN1DecodePDU(&context, &value, &data, &left), 0xC8000101u); // the codec's "truncated" (1)
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(asn1per::Print(untouched), asn1per::Print(asn1per::samples::Grq()));
    EXPECT_NE(context.world.ErrorText(), "");

    Value* allocated = nullptr;
    // A null data pointer is what a failed decode leaves behind. Passing it again with a length is
    // refused, and no value is allocated.
    data = nullptr;
    left = length;
    EXPECT_EQ(QxASN1DecodePDU(&context, &allocated, &data, &left), kInvalidArgument);
    EXPECT_EQ(allocated, nullptr);
    QxASN1FreeBuf(&context, buffer);
}

TEST_F(ASN1Context, EncodeRefusesAValueOfAnotherTypeAndABufferTooSmall)
{
    QxASN1Context context;
    Ready(context, QX_ASN1_PDUTYPE_H245);
    const Value tcs = asn1per::samples::TerminalCapabilitySet();
    const Value olc = asn1per::samples::Olc(1);
    uint8_t* buffer = nullptr;
    // Starts at a value other than 0 so that the check below proves the refusal cleared it.
    uint32_t length = 99;
    // An OpenLogicalChannel alone belongs to the H245_OLC type; this context was initialised for
    // H245.
    EXPECT_EQ(QxASN1EncodePDU(&context, &olc, &buffer, &length), kInvalidArgument);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer, nullptr);

    uint8_t small[4] = {};
    buffer = small;
    length = sizeof small;
    // Four octets cannot hold the capability set. The result is the no-room code 0x0004, and the
    // length drops from 4 to 0 instead of keeping the capacity.
    EXPECT_EQ(QxASN1EncodePDU(&context, &tcs, &buffer, &length), 0xC8000004u);
    EXPECT_EQ(length, 0u);

    Value incomplete = tcs;
    incomplete.Select("request"); // no alternative chosen inside
    // Reset because the pointer still refers to the four-octet array; with null the encoder
    // allocates, so lack of room cannot hide the error being tested.
    buffer = nullptr;
    length = 0;
    EXPECT_EQ(QxASN1EncodePDU(&context, &incomplete, &buffer, &length),
              0xC8000108u); // the codec's "no alternative" (8)
    EXPECT_EQ(length, 0u);
}

} // namespace
