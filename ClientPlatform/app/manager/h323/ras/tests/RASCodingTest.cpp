// The RAS message objects without a gatekeeper: the request numbering
// after 65535, and an ICV placeholder that occurs twice in the encoding,
// refused until the message is rebuilt with a new one.
#include "manager/h323/ras/RASCoding.h"
#include "asn1per/VendorIdentifiers.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/ras/RASTransactions.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/DHKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace H323;

class RASCodingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QxASN1InitLibrary(), 0u);
        ASSERT_EQ(QxASN1InitContext(&m_coding, QX_ASN1_PDUTYPE_H225_RAS), 0u);
        ASSERT_EQ(QxH225RASInitLibrary(&ras::RASServices()), 0u);
        ASSERT_EQ(QxH225RASInitContext(&m_ras, QX_RAS_HOST_NUMBERS), 0u);
        ASSERT_EQ(CNsdMessage::initialize(), 0);
        ras::ResetTransactionRecords();
        // The requests' timers need a destination; none of them fires here.
        CH323Timer::Instance().SetDestinationListenerId(0);
    }
    void TearDown() override
    {
        CH323Timer::Instance().cancelTimersOf(ras::RASTimerCallback);
        CH323Timer::Instance().SetDestinationListenerId(-1);
        ras::ResetTransactionRecords();
    }

    // A key-exchange session over a second key standing for the gatekeeper.
    std::unique_ptr<EKECryptoSession> Session()
    {
        uint8_t value[DHLocalKey::kSize];
        size_t length = sizeof value;
        EXPECT_EQ(m_gatekeeper.GetPublicValue(value, length), 0);
        const uint8_t rg[4] = {1, 2, 3, 4};
        const SharedSecret secret(m_station, DHRemoteKey(value, length, rg));
        const uint8_t seed[8] = {9, 8, 7, 6, 1, 2, 3, 4};
        const uint8_t id[8] = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};
        return std::make_unique<EKECryptoSession>(L"1000", L"", secret, seed, id, sizeof id);
    }

    QxASN1Context m_coding;
    QxH225RASContext m_ras{};
    DHLocalKey m_station;
    DHLocalKey m_gatekeeper;
};

TEST_F(RASCodingTest, TheRequestAfter65535IsNumbered2)
{
    const auto session = Session();
    uint16_t counter = 65534;
    ras::URQMsg first(m_ras);
    ASSERT_EQ(first.Build(counter, 0, session.get()), 0);
    EXPECT_EQ(first.SequenceNumber(), 65535);
    ras::URQMsg second(m_ras);
    ASSERT_EQ(second.Build(counter, 0, session.get()), 0);
    EXPECT_EQ(second.SequenceNumber(), 2);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(second.Body().At("requestSeqNum").number, 2);
}

TEST_F(RASCodingTest, APlaceholderOccurringTwiceIsRebuiltWithANewOne)
{
    const auto session = Session();
    ras::UCFMsg ucf(m_ras);
    ASSERT_EQ(ucf.Build(7, session.get()), 0);
    EXPECT_EQ(ucf.Body().At("requestSeqNum").number, 7); // the URQ's number
    // Non-standard data that happen to hold the placeholder's bytes.
    asn1per::Value& nsd = ucf.Body().Set("nonStandardData");
    nsd.Set("nonStandardIdentifier").Select("object").arcs = asn1per::vendor::kNsdIdentifier;
    nsd.Set("data").octets.assign(ras::ICVPlaceholder(), ras::ICVPlaceholder() + 12);

    ras::RASOutgoingMsg conflicting(m_ras, m_coding, ucf.Message());
    EXPECT_EQ(conflicting.Build(session.get()), 1);
    ASSERT_EQ(ucf.Rebuild(), 0);
    ras::RASOutgoingMsg rebuilt(m_ras, m_coding, ucf.Message());
    ASSERT_EQ(rebuilt.Build(session.get()), 0);
    const uint8_t* end = rebuilt.Bytes() + rebuilt.Length();
    EXPECT_EQ(std::search(rebuilt.Bytes(), end, ras::ICVPlaceholder(), ras::ICVPlaceholder() + 12), end)
        << "the new placeholder was replaced by the ICV";

    // Without a session's ICV the message goes as built; a GRQ is never rebuilt.
    PwdSymEncSession password(L"1000", L"");
    ras::RASOutgoingMsg plain(m_ras, m_coding, ucf.Message());
    EXPECT_EQ(plain.Build(&password), 2);
    ras::GRQMsg grq(m_ras);
    EXPECT_EQ(grq.Rebuild(), 31);
}

} // namespace
