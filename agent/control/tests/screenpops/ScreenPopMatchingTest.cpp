// Which rule a call's session record fires: the triggers, the KXZ-limited
// rule before the general ones, unsaved rules never.
#include "agent/control/ScreenPopController.h"
#include "agent/control/ScreenPopHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The order counts: MakeRecord() takes the range ActiveOut to EndedRemoteOut as outgoing, and
// RecordCount must stay last because it bounds the loop over all records.
enum Record {
    RingingIn,
    ActiveIn,
    ConsultActiveIn,
    MissedIn,
    EndedIn,
    EndedRemoteIn,
    ActiveOut,
    ActiveRemoteOut,
    EndedOut,
    EndedRemoteOut,
    Transfer,
    Conference,
    RecordCount
};

SessionDetails MakeRecord(Record kind)
{
    SessionDetails d(5, 0);
    // ActiveRemoteOut lies inside the range and is outgoing; Transfer and Conference come after it
    // and are not.
    d.outgoing = kind >= ActiveOut && kind <= EndedRemoteOut;
    d.remote = kind == EndedRemoteIn || kind == ActiveRemoteOut || kind == EndedRemoteOut;
    switch (kind) {
    case RingingIn:
        d.callState = kCallStateRinging;
        break;
    case ActiveIn:
    case ActiveOut:
    case ActiveRemoteOut:
        d.callState = kCallStateActive;
        break;
    case ConsultActiveIn:
        d.callState = kCallStateActive;
        // This flag is the only difference from ActiveIn, and it alone makes trigger 1 fire for a
        // call that is already active.
        d.consultUpdated = true;
        break;
    case MissedIn:
        d.missed = true;
        break;
    case Transfer:
        // The call stays active while the transfer is pending, so the record fires trigger 2 as
        // well as 7. The conference record does the same with 2 and 8.
        d.pendingTransferCompletion = true;
        d.callState = kCallStateActive;
        break;
    case Conference:
        d.pendingConferenceCompletion = true;
        d.callState = kCallStateActive;
        break;
    default:
        break; // the ended calls: idle, not missed
    }
    return d;
}

// A kxz name also switches on triggerOnlyForKXZ, and without one the rule is general. A negative
// id stands for a rule not saved yet.
MappedRecord MatchRule(int id, int trigger, const QString& kxz = QString())
{
    return MappedRecord{{"id", id},           {"name", QString("rule%1").arg(id)},
                        {"trigger", trigger}, {"triggerOnlyForKXZ", !kxz.isEmpty()},
                        {"kxz", kxz},         {"type", 2}};
}

TEST(ScreenPopMatchingTest, TriggersByRecord)
{
    // For each trigger 1 to 8 (and 0, 9): the records it fires for.
    const std::map<int, std::set<Record>> fires = {
        {0, {}},
        {1, {RingingIn, ConsultActiveIn}},
        {2, {ActiveIn, ConsultActiveIn, Transfer, Conference}},
        {3, {MissedIn}},
        {4, {EndedIn}},
        {5, {ActiveOut}},
        {6, {EndedOut}},
        {7, {Transfer}},
        {8, {Conference}},
        {9, {}},
    };
    for (const auto& [trigger, records] : fires) {
        // Crosses 10 triggers with 12 records, so a trigger that fires too often fails just like
        // one that stays silent.
        for (int r = 0; r < RecordCount; ++r) {
            SCOPED_TRACE(testing::Message() << "trigger " << trigger << " record " << r);
            const bool expected = records.count(Record(r)) > 0;
            EXPECT_EQ(ScreenPopController::matchesTrigger(MatchRule(3, trigger), MakeRecord(Record(r))), expected);
            // matchesTrigger() looks at the trigger alone, while isScreenPopApplicable() also
            // wants a saved rule: with id -1 the answer is false even where the trigger fits.
            EXPECT_EQ(ScreenPopController().isScreenPopApplicable(MatchRule(3, trigger), MakeRecord(Record(r))),
                      expected);
            EXPECT_FALSE(ScreenPopController().isScreenPopApplicable(MatchRule(-1, trigger), MakeRecord(Record(r))));
        }
    }
}

TEST(ScreenPopMatchingTest, KxzLimitedRuleWins)
{
    ScreenPopController controller;
    AbstractMappedTableModel& model = *controller.getModel();
    // Rules 1 and 3 are equal general rules, so the first in the list should win. The "Sales" rule
    // stands last to show that a matching limited rule wins whatever its place.
    model.setRecords({MatchRule(1, 2), MatchRule(2, 2, "Other"), MatchRule(3, 2), MatchRule(4, 2, "Sales")});
    SessionDetails call = MakeRecord(ActiveIn);
    // The call has no kxz name yet, so both limited rules are passed over.
    EXPECT_EQ(controller.findScreenPopForSession(call).value("id").toInt(), 1);
    call.kxzName = "sales"; // compared case-sensitively
    EXPECT_EQ(controller.findScreenPopForSession(call).value("id").toInt(), 1);
    call.kxzName = "Sales";
    EXPECT_EQ(controller.findScreenPopForSession(call).value("id").toInt(), 4);
    // No rule has trigger 3, and an empty record is the answer for "no match".
    EXPECT_TRUE(controller.findScreenPopForSession(MakeRecord(MissedIn)).isEmpty());
}

TEST(ScreenPopMatchingTest, ThirdPartyCompletionOnlyForOperations)
{
    ScreenPopController controller;
    MappedRecord transfer = MatchRule(1, 7);
    transfer.insert("thirdpartyComplete", true);
    MappedRecord answered = MatchRule(2, 2);
    // The flag is set on an answered-call rule too, where it must have no effect.
    answered.insert("thirdpartyComplete", true);
    controller.getModel()->setRecords({transfer, answered});
    EXPECT_TRUE(controller.isThirdPartyCompletionRequired(MakeRecord(Transfer)));
    // The conference record does match the answered rule through trigger 2, flag included, yet the
    // result is false because trigger 2 is no operation.
    EXPECT_FALSE(controller.isThirdPartyCompletionRequired(MakeRecord(Conference)));
    EXPECT_FALSE(ScreenPopController::isThirdPartyCompleteRequired(answered));
    EXPECT_TRUE(ScreenPopController::isOperationTrigger(MatchRule(9, 8)));
}

} // namespace
