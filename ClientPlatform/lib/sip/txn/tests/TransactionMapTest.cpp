#include "TransactionTestSupport.h"
#include "sip/testing/LogCapture.h"
#include "sip/txn/TransactionMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(TransactionMapTest, BranchTableHoldsItsCapacity) {
    LogCapture log;
    TransactionMap map(3000);
    std::vector<std::shared_ptr<TransactionContext>> contexts;
    for (int i = 0; i <= 3000; ++i) {
        contexts.push_back(std::make_shared<TransactionContext>());
        const Request request = parseRequest(SipText::request("OPTIONS", "z9hG4bK-" + std::to_string(i)));
        EXPECT_EQ(map.storeTransaction(request, contexts.back()), i < 3000 ? 1 : 0) << i;
    }
    EXPECT_TRUE(log.has("TFastHashTable", "Out of table entries", LOG_LEVEL_ERROR));
    EXPECT_EQ(map.getTransactionCount(), 3000u);
    // A freed entry takes the next branch.
    EXPECT_EQ(map.removeTransaction(contexts.front().get()), 1);
    const Request last = parseRequest(SipText::request("OPTIONS", "z9hG4bK-3000"));
    EXPECT_EQ(map.storeTransaction(last, contexts.back()), 1);
}

TEST(TransactionMapTest, StoreFindAndRemove) {
    TransactionMap map(16);
    auto first = std::make_shared<TransactionContext>();
    auto second = std::make_shared<TransactionContext>();
    const Request request = parseRequest(SipText::request("OPTIONS", "z9hG4bK-b"));
    const Request noBranch = parseRequest(SipText::request("OPTIONS", ""));
    EXPECT_EQ(map.storeTransaction(noBranch, first), 0);
    EXPECT_EQ(map.storeTransaction(request, first), 1);
    EXPECT_EQ(map.storeTransaction(request, first), 1);
    EXPECT_EQ(map.storeTransaction(request, second), 0);
    EXPECT_EQ(first->getTransactionKey(), "z9hG4bK-b");
    EXPECT_EQ(map.removeTransaction(second.get()), 0);
    EXPECT_EQ(map.removeTransaction(first.get()), 1);
    EXPECT_EQ(map.removeTransaction(first.get()), 0);
    EXPECT_TRUE(first->getTransactionKey().isNull());

    // The dialog table holds no context alive.
    EXPECT_TRUE(map.storeByDialogId("d1", first));
    EXPECT_EQ(map.findByDialogId("d1"), first);
    map.removeByDialogId("d1", second.get());
    EXPECT_EQ(map.findByDialogId("d1"), first);
    first.reset();
    EXPECT_EQ(map.findByDialogId("d1"), nullptr);
    EXPECT_EQ(map.findByDialogId(nullptr), nullptr);
}

TEST(TransactionMapTest, ContextLeavesBothTablesWhenDestroyed) {
    StackHarness h;
    auto context = h.clientContext();
    ASSERT_TRUE(h.send(SipText::request("OPTIONS", "z9hG4bK-g"), context));
    context->setDialogId("dialog");
    h.stack.getTransactionManager().getTransactionMap().storeByDialogId("dialog", context);
    TransactionMap& map = h.stack.getTransactionManager().getTransactionMap();
    EXPECT_EQ(map.getTransactionCount(), 1u);
    const int32_t before = TransactionContext::getObjectCount();
    context.reset();
    EXPECT_EQ(TransactionContext::getObjectCount(), before - 1);
    EXPECT_EQ(map.getTransactionCount(), 0u);
    EXPECT_EQ(map.getDialogCount(), 0u);
    EXPECT_EQ(h.listener.events(), std::vector<std::string>{"complete"});
    // Its timers may still fire: they find nothing.
    for (void* argument : h.timers.arguments())
        TimerRegistry::Fire(argument);
    h.timers.advance(64000);
    EXPECT_EQ(h.network.sent().size(), 1u);
}

TEST(TransactionMapTest, MethodNames) {
    const struct {
        const char* text;
        Method::Type type;
    } cases[] = {
        {"INVITE", Method::INVITE}, {"invite", Method::UNKNOWN}, {"PRACK", Method::PRACK},
        {"COMET", Method::COMET},   {"INVITEX", Method::UNKNOWN}, {"", Method::UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Method(c.text).getType(), c.type) << c.text;
    Method method(Method::COMET);
    ++method;
    EXPECT_EQ(method.getType(), Method::COUNT);
    EXPECT_STREQ(method.getName(), "");
    EXPECT_STREQ(Method(Method::UPDATE).getName(), "UPDATE");
}

TEST(TransactionMapTest, TimerValuesAsText) {
    char buffer[TransactionTimers::kTextSize];
    EXPECT_STREQ(
        TransactionTimers().toString(buffer, sizeof buffer).getText(),
        "timers { T1=500, T2=4000, T4=5000, TimerA=500, TimerB=32000, TimerC=180000, TimerD=32000, "
        "TimerE=500, TimerF=32000, TimerG=500, TimerH=32000, TimerI=5000, TimerJ=32000, TimerK=5000, TimerL=32000 }");
    char small[10];
    EXPECT_STREQ(TransactionTimers().toString(small, sizeof small).getText(), "timers { ");
}

}  // namespace
}}} // namespace com::qelto::sip
