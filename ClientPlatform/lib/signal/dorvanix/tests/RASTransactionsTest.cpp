// RAS transactions with a fake host: its transaction records and sequence
// table, and a timer service that records what it is asked. Requests,
// retransmissions and failure, matching of responses, request in progress,
// cancel, the library's numbering and the messages the builders start.
#include "asn1per/Schema.h"
#include "asn1per/Value.h"
#include "signal/dorvanix/QxH225RAS.h"
#include "signal/dorvanix/QxProtocolIdentifiers.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <vector>

namespace {

using asn1per::Value;

// The host's side: records, the sequence table and the timers.
struct SHost {
    // A list, because the library works with the addresses Allocate hands out: adding or removing
    // other elements of a std::list leaves them valid.
    std::list<QxH225RASTransaction> records;
    // Points into records and owns nothing. An entry has to be gone by the time its record is
    // freed, or a later lookup would return a dangling pointer.
    std::map<uint16_t, QxH225RASTransaction*> bound;
    std::vector<uint32_t> started; // seconds of each start
    int stopped = 0;
    int freed = 0;
};
// Global because the services are plain functions and the fixture passes null for the host
// arguments; SetUp replaces it before each case.
SHost g_host;
// Only its address is used, as a timer handle that is not null.
int g_rasHandle;

// No clock runs here: the start is recorded, and a test brings the time-out about itself through
// Expire.
QxStatus StartRasTimer(uint32_t, void** handle, QxH225RASTransaction*, void*, uint32_t seconds)
{
    g_host.started.push_back(seconds);
    *handle = &g_rasHandle;
    return 0;
}
QxStatus StopRasTimer(void*, void*)
{
    ++g_host.stopped;
    return 0;
}
// The new record is value-initialised and stays unbound until Bind gives it a number.
QxStatus Allocate(QxH225RASTransaction** transaction, void*)
{
    *transaction = &g_host.records.emplace_back();
    return 0;
}
// Compares addresses, not contents, so exactly the given record goes; the pointer is dead
// afterwards.
void Free(QxH225RASTransaction* transaction, void*)
{
    ++g_host.freed;
    g_host.records.remove_if([&](const QxH225RASTransaction& t) { return &t == transaction; });
}
// Answers 0 for found and 1 for not found, and leaves the output pointer untouched in the second
// case.
int Find(uint16_t sequenceNumber, QxH225RASTransaction** transaction, void*)
{
    auto it = g_host.bound.find(sequenceNumber);
    if (it == g_host.bound.end())
        return 1;
    *transaction = it->second;
    return 0;
}
// The assignment replaces an earlier binding of the same number without complaint, so it is the
// library that has to refuse duplicates.
QxStatus Bind(uint16_t sequenceNumber, QxH225RASTransaction* transaction, void*)
{
    g_host.bound[sequenceNumber] = transaction;
    return 0;
}
// Hands the record back and forgets only its number. The record itself lives on until Free, so the
// caller can still read it.
int Detach(uint16_t sequenceNumber, QxH225RASTransaction** transaction, void*)
{
    if (Find(sequenceNumber, transaction, nullptr) != 0)
        return 1;
    g_host.bound.erase(sequenceNumber);
    return 0;
}

class RASTransactions : public testing::Test {
protected:
    // Also called from inside the tests that loop over a table, to begin each case afresh. The
    // host is cleared last, so nothing done while the library and context were set up is counted.
    // m_result gets the message the builders write into; a send request without one is refused.
    void SetUp() override
    {
        const QxH225RASServices services = {{StartRasTimer, StopRasTimer}, Allocate, Free, Find, Bind, Detach};
        ASSERT_EQ(QxH225RASInitLibrary(&services), 0u);
        ASSERT_EQ(QxH225RASInitContext(&m_context, QX_RAS_HOST_NUMBERS), 0u);
        g_host = SHost{};
        m_result.message = &m_outgoing;
    }

    // Leaves m_result as it is, because its message pointer is an input here. Receive and Expire
    // clear the result first, so what a test reads after them comes from that one call.
    QxStatus Request(uint32_t event, uint16_t sequenceNumber, uint32_t flags = 0)
    {
        return QxH225RASUserRequest(&m_context, event, sequenceNumber, nullptr, nullptr, flags, &m_result);
    }

    // Builds the smallest message the matching needs: the chosen alternative and its number. A
    // delay of 0 means the field is left out, not sent as zero.
    QxStatus Receive(const char* alternative, uint16_t sequenceNumber, int64_t delay = 0)
    {
        Value message = Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "RasMessage");
        Value& body = message.Select(alternative);
        body.Set("requestSeqNum").number = sequenceNumber;
        if (delay)
            body.Set("delay").number = delay;
        m_result = QxH225RASResult{};
        return QxH225RASProcMessage(&m_context, &message, nullptr, nullptr, 0, &m_result);
    }

    // Looks before it indexes, since operator[] on a missing number would insert a null entry and
    // spoil later checks that bound is empty. An unbound number reaches the library as a null
    // transaction, which it answers with an error.
    QxStatus Expire(uint16_t sequenceNumber, uint32_t flags = 0)
    {
        QxH225RASTransaction* transaction = g_host.bound.count(sequenceNumber) ? g_host.bound[sequenceNumber] : nullptr;
        m_result = QxH225RASResult{};
        return QxH225RASTimerExpired(&m_context, nullptr, transaction, nullptr, nullptr, flags, &m_result);
    }

    QxH225RASContext m_context{};
    Value m_outgoing;
    QxH225RASResult m_result{};
};

// Three sends mean three timer starts of 5 s: the request and two retransmissions. The third
// expiry sends nothing more; it reports the failure, hands the original message back and releases
// the record, so both bound and records end up empty.
TEST_F(RASTransactions, AnUnansweredGatekeeperRequestIsSentThreeTimesThenFails)
{
    ASSERT_EQ(Request(QX_RAS_SEND_GRQ, 7), 0u);
    EXPECT_EQ(m_result.flags, QX_RAS_SEND_MESSAGE | QX_RAS_TRANSACTION_CREATED);
    EXPECT_EQ(m_result.sequenceNumber, 7);
    for (int retry = 0; retry < 2; ++retry) {
        ASSERT_EQ(Expire(7), 0u);
        EXPECT_EQ(m_result.primitive, QX_RAS_RETRANSMIT);
        EXPECT_EQ(m_result.message, &m_outgoing);
    }
    ASSERT_EQ(Expire(7), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_REQUEST_FAILED);
    EXPECT_EQ(m_result.flags, QX_RAS_DELIVER_PRIMITIVE | QX_RAS_TRANSACTION_RELEASED);
    EXPECT_EQ(m_result.sequenceNumber, 7);
    EXPECT_EQ(m_result.message, &m_outgoing);
    EXPECT_EQ(g_host.started, (std::vector<uint32_t>{5, 5, 5}));
    EXPECT_TRUE(g_host.bound.empty());
    EXPECT_TRUE(g_host.records.empty());
}

// The sends are counted by expiring until the answer is no longer a retransmission. For
// QX_RAS_SEND_URQ the count starts at 1, the first expiry makes it 2 and the second reports the
// failure, which gives the 2 in the table.
TEST_F(RASTransactions, TimeOutsAndRetriesOfEachKind)
{
    struct SCase {
        uint32_t event;
        uint32_t seconds;
        int sends; // in all, before the request fails
    };
    const std::vector<SCase> cases = {
        {QX_RAS_SEND_RRQ, 3, 3},         {QX_RAS_SEND_URQ, 3, 2},
        {QX_RAS_SEND_ARQ, 3, 3},         {QX_RAS_SEND_IRQ, 3, 2},
        {QX_RAS_SEND_IRR_REQUEST, 5, 3}, {QX_RAS_SEND_LRQ, 5, 3},
        {QX_RAS_SEND_RAI, 3, 3},         {QX_RAS_SEND_KEEP_ALIVE_RRQ, 3, 3},
        {QX_RAS_SEND_DRQ, 3, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.event);
        // Without a fresh host, started.front() would still hold the time-out of the first case.
        SetUp();
        ASSERT_EQ(Request(c.event, 100), 0u);
        int sends = 1;
        while (Expire(100) == 0 && m_result.primitive == QX_RAS_RETRANSMIT)
            ++sends;
        EXPECT_EQ(m_result.primitive, QX_RAS_REQUEST_FAILED);
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(g_host.started.front(), c.seconds);
    }
}

// The flag works from two places: given with one expiry, or set in the context, where the expiry
// itself passes no flags. In both cases the very first expiry fails the request.
TEST_F(RASTransactions, NoRetransmissionWhenTheFlagsForbidIt)
{
    ASSERT_EQ(Request(QX_RAS_SEND_RRQ, 9), 0u);
    ASSERT_EQ(Expire(9, QX_RAS_NO_RETRANSMISSION), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_REQUEST_FAILED);

    m_context.flags |= QX_RAS_NO_RETRANSMISSION;
    ASSERT_EQ(Request(QX_RAS_SEND_RRQ, 10), 0u);
    ASSERT_EQ(Expire(10), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_REQUEST_FAILED);
}

// An answer numbered 21 leaves request 20 pending, as the next answer still finds it. Only the
// matched answer stops the timer, hence one stop in all, and it returns the request's own message
// along with the release.
TEST_F(RASTransactions, ResponsesAreMatchedByTheirSequenceNumber)
{
    ASSERT_EQ(Request(QX_RAS_SEND_ARQ, 20), 0u);
    ASSERT_EQ(Receive("admissionConfirm", 21), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_UNMATCHED_RESPONSE);
    EXPECT_EQ(m_result.flags, QX_RAS_DELIVER_PRIMITIVE);
    ASSERT_EQ(Receive("admissionConfirm", 20), 0u);
    EXPECT_EQ(m_result.primitive, 11u);
    EXPECT_EQ(m_result.flags, QX_RAS_DELIVER_PRIMITIVE | QX_RAS_TRANSACTION_RELEASED);
    EXPECT_EQ(m_result.message, &m_outgoing);
    EXPECT_EQ(g_host.stopped, 1);
    EXPECT_TRUE(g_host.records.empty());
    // A second answer to the same request matches nothing.
    ASSERT_EQ(Receive("admissionReject", 20), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_UNMATCHED_RESPONSE);
    // An indication without a transaction keeps its primitive.
    ASSERT_EQ(Receive("infoRequestResponse", 30), 0u);
    EXPECT_EQ(m_result.primitive, 23u);
}

TEST_F(RASTransactions, ReceivedRequestsAndRefusedAlternatives)
{
    ASSERT_EQ(Receive("unregistrationRequest", 5), 0u);
    EXPECT_EQ(m_result.primitive, 7u);
    EXPECT_EQ(m_result.sequenceNumber, 5);
    ASSERT_EQ(Receive("registrationRequest", 6), 0u);
    EXPECT_EQ(m_result.primitive, 4u);

    // Built by hand because Receive has no way to set keepAlive, the one field that gives this
    // request a primitive other than that of a plain registration.
    Value keepAlive = Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "RasMessage");
    keepAlive.Select("registrationRequest").Set("keepAlive").number = 1;
    ASSERT_EQ(QxH225RASProcMessage(&m_context, &keepAlive, nullptr, nullptr, 0, &m_result), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_KEEP_ALIVE_RECEIVED);

    // These are refused with an error, and the cleared flags stay 0, so the host is told to
    // deliver nothing.
    for (const char* alternative : {"serviceControlIndication", "serviceControlResponse", "admissionConfirmSequence"}) {
        SCOPED_TRACE(alternative);
        Value message = Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "RasMessage");
        message.Select(alternative);
        m_result = QxH225RASResult{};
        EXPECT_EQ(QxH225RASProcMessage(&m_context, &message, nullptr, nullptr, 0, &m_result), 0xC8000002u);
        EXPECT_EQ(m_result.flags, 0u);
    }
}

// The delay arrives in milliseconds and the timer takes seconds: 10000 becomes 10. The running 3 s
// timer is stopped before the new one starts, and the new interval also applies to the
// retransmissions that follow.
TEST_F(RASTransactions, ARequestInProgressRestartsTheTimerWithItsDelay)
{
    ASSERT_EQ(Request(QX_RAS_SEND_ARQ, 40), 0u);
    ASSERT_EQ(Receive("requestInProgress", 40, 10000), 0u);
    EXPECT_EQ(m_result.primitive, 26u);
    EXPECT_EQ(g_host.started, (std::vector<uint32_t>{3, 10}));
    EXPECT_EQ(g_host.stopped, 1);
    // Retries unchanged: two retransmissions of 10 s before it fails.
    ASSERT_EQ(Expire(40), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_RETRANSMIT);
    EXPECT_EQ(g_host.started.back(), 10u);
    ASSERT_EQ(Expire(40), 0u);
    ASSERT_EQ(Expire(40), 0u);
    EXPECT_EQ(m_result.primitive, QX_RAS_REQUEST_FAILED);
}

TEST_F(RASTransactions, DuplicatesCancelAndTimerErrors)
{
    ASSERT_EQ(Request(QX_RAS_SEND_BRQ, 50), 0u);
    // The number alone decides: 50 is taken by a different kind of request and the second one is
    // still refused, leaving just the first record.
    EXPECT_EQ(Request(QX_RAS_SEND_ARQ, 50), 0xC403000Au);
    EXPECT_EQ(g_host.records.size(), 1u);

    ASSERT_EQ(Request(QX_RAS_CANCEL, 51), 0u); // unknown: nothing
    EXPECT_EQ(m_result.flags, 0u);
    ASSERT_EQ(Request(QX_RAS_CANCEL, 50), 0u);
    EXPECT_EQ(m_result.flags, QX_RAS_TRANSACTION_RELEASED);
    EXPECT_EQ(g_host.stopped, 1);
    EXPECT_TRUE(g_host.records.empty());

    // A zeroed record that never had a timer started gets a different error from a null
    // transaction.
    QxH225RASTransaction stopped{};
    EXPECT_EQ(QxH225RASTimerExpired(&m_context, nullptr, &stopped, nullptr, nullptr, 0, &m_result), 0xC403000Fu);
    EXPECT_EQ(QxH225RASTimerExpired(&m_context, nullptr, nullptr, nullptr, nullptr, 0, &m_result), 0xC4030002u);
    EXPECT_EQ(QxH225RASInitLibrary(nullptr), 0xC4030002u);
    m_result.message = nullptr;
    EXPECT_EQ(Request(QX_RAS_SEND_GRQ, 52), 0xC4030002u);
    EXPECT_EQ(Request(66, 52), 0xC4030002u);
}

// With the host's numbering switched off in the context, the 999 passed by the caller is ignored.
TEST_F(RASTransactions, TheLibraryNumbersRequestsFromThreeAndWrapsToTwo)
{
    ASSERT_EQ(QxH225RASInitContext(&m_context, 0), 0u);
    ASSERT_EQ(Request(QX_RAS_SEND_GCF, 999), 0u);
    EXPECT_EQ(m_result.sequenceNumber, 3);
    ASSERT_EQ(Request(QX_RAS_SEND_GCF, 999), 0u);
    EXPECT_EQ(m_result.sequenceNumber, 4);
    // Placed just below the top so that two calls reach the wrap: 65533 gives 65534, and the next
    // number is 2. Neither 65535 nor 0 and 1 come up.
    m_context.lastSequenceNumber = 65533;
    ASSERT_EQ(Request(QX_RAS_SEND_GCF, 999), 0u);
    EXPECT_EQ(m_result.sequenceNumber, 65534);
    ASSERT_EQ(Request(QX_RAS_SEND_GCF, 999), 0u);
    EXPECT_EQ(m_result.sequenceNumber, 2);
    // The call's flag makes the caller's number count.
    ASSERT_EQ(Request(QX_RAS_SEND_GCF, 999, QX_RAS_HOST_NUMBERS), 0u);
    EXPECT_EQ(m_result.sequenceNumber, 999);
}

// Each case checks that the builder chose the right alternative, numbered it, and added a protocol
// identifier only where the table says so.
TEST_F(RASTransactions, BuildersStartTheMessageTheHostCompletes)
{
    struct SCase {
        uint32_t event;
        const char* alternative;
        bool protocolIdentifier;
    };
    const std::vector<SCase> cases = {
        {QX_RAS_SEND_GRQ, "gatekeeperRequest", true},         {QX_RAS_SEND_RCF, "registrationConfirm", true},
        {QX_RAS_SEND_URQ, "unregistrationRequest", false},    {QX_RAS_SEND_XRS, "unknownMessageResponse", false},
        {QX_RAS_SEND_RAC, "resourcesAvailableConfirm", true}, {QX_RAS_SEND_IRR_REQUEST, "infoRequestResponse", false},
        {QX_RAS_SEND_NSM_2, "nonStandardMessage", false},     {QX_RAS_SEND_INAK, "infoRequestNak", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.alternative);
        SetUp();
        ASSERT_EQ(Request(c.event, 61), 0u);
        EXPECT_EQ(m_outgoing.Chosen(), c.alternative);
        const Value& body = m_outgoing.Alternative();
        EXPECT_EQ(body.At("requestSeqNum").number, 61);
        // Has is tested first, so At is reached only when the field is there. An identifier counts
        // when it has six arcs.
        EXPECT_EQ(body.Has("protocolIdentifier") && body.At("protocolIdentifier").arcs.size() == 6,
                  c.protocolIdentifier);
    }
    ASSERT_EQ(Request(QX_RAS_SEND_KEEP_ALIVE_RRQ, 62), 0u);
    EXPECT_EQ(m_outgoing.Alternative().At("keepAlive").number, 1);
    EXPECT_EQ(m_outgoing.Alternative().At("protocolIdentifier").arcs,
              std::vector<uint32_t>(kQxH225ProtocolVersion2.begin(), kQxH225ProtocolVersion2.end()));
    // Built in the same m_outgoing as the keep-alive before it: the 0 shows that the earlier 1
    // does not survive. It takes a number of its own because 62 is still in use.
    ASSERT_EQ(Request(QX_RAS_SEND_RRQ, 63), 0u);
    EXPECT_EQ(m_outgoing.Alternative().At("keepAlive").number, 0);
}

} // namespace
