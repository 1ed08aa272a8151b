// Line manager: the media operations and the on-hook feature call reach the
// named line set, whose answer comes back unchanged.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "sipua/lineset/SessionCtxt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ZHSIP {
namespace {

using testing::SRunningLineManager;

constexpr const char* kMediaAlice = "sip:alice@example.com";

TEST(LineManagerMediaTest, ForwardersReachTheLineSet)
{
    SRunningLineManager running;
    CLineManager& manager = running.manager;
    CLineSet* alice = running.AddLineSet(kMediaAlice, 0);
    ASSERT_NE(alice, nullptr);
    // A call waiting for the ACK of our 200: each operation refuses it in
    // its own way, which only the line set knows.
    SessionCtxt* line = AddTestLine(*alice, 12, LINESTATE_WAITINGFORACK);
    line->mDialogType = DIALOGTYPE_INVITE_INBOUND;

    struct SRow {
        const char* operation;
        std::function<uint32_t(const char* lineSetName)> call;
        uint32_t result;
    } const rows[] = {
        {"LineMediaAccept",
         [&](const char* name) { return manager.LineMediaAccept(name, 12, nullptr, 0, nullptr, 0, nullptr, 0, 0); },
         LineSetFailure(kLineStateMismatch)},
        {"LineMediaQuery", [&](const char* name) { return manager.LineMediaQuery(name, 12, 0); },
         LineSetFailure(kLineStateMismatch)},
        {"LineRenegotiateMedia",
         [&](const char* name) {
             return manager.LineRenegotiateMedia(name, 12, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0);
         },
         LineSetFailure(22)},
        {"LineRenegotiateMediaForConference",
         [&](const char* name) {
             return manager.LineRenegotiateMediaForConference(name, 12, nullptr, 0, nullptr, "conf", 0);
         },
         LineSetFailure(kLineStateMismatch)},
        {"LineSendInviteOnhookFNU",
         [&](const char* name) { return manager.LineSendInviteOnhookFNU(name, 13, "*7", 1, nullptr, 0); },
         LineSetFailure(kLineSetInternalError)},
    };
    for (const SRow& row : rows) {
        EXPECT_EQ(row.call(kMediaAlice), row.result) << row.operation;
        EXPECT_EQ(row.call("sip:carol@example.com"), LineManagerFailure(kInvalidLineSetParameters)) << row.operation;
    }
    EXPECT_EQ(line->mLineState, LINESTATE_WAITINGFORACK);
}

} // namespace
} // namespace ZHSIP
