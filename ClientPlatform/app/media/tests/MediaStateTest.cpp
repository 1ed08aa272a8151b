// The transmit and receive states: the full transition table, forced
// changes, the two-direction setters and their tests.
#include "media/MediaState.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kIdle = Utils::MEDIA_STATE_IDLE;
constexpr int32_t kActive = Utils::MEDIA_STATE_ACTIVE;
constexpr int32_t kMuted = Utils::MEDIA_STATE_MUTED;
constexpr int32_t kOther = 7;

TEST(MediaStateTable, EveryUnforcedTransition)
{
    const struct {
        int32_t current, requested;
        bool ok;
        int32_t after;
    } cases[] = {
        {kIdle, kIdle, true, kIdle},      {kIdle, kActive, true, kActive},   {kIdle, kMuted, true, kIdle},
        {kIdle, kOther, false, kIdle},    {kActive, kIdle, true, kIdle},     {kActive, kActive, true, kActive},
        {kActive, kMuted, true, kMuted},  {kActive, kOther, false, kActive}, {kMuted, kIdle, true, kIdle},
        {kMuted, kActive, true, kActive}, {kMuted, kMuted, true, kMuted},    {kMuted, kOther, false, kMuted},
        {kOther, kIdle, false, kOther},   {kOther, kActive, false, kOther},  {kOther, kMuted, false, kOther},
        {kOther, kOther, true, kOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.requested);
        for (auto direction : {Utils::CMediaState::TRANSMIT, Utils::CMediaState::RECEIVE}) {
            Utils::CMediaState state;
            (direction == Utils::CMediaState::TRANSMIT ? state.txState : state.rxState) = c.current;
            EXPECT_EQ(state.SetState(direction, c.requested, false), c.ok);
            EXPECT_EQ(direction == Utils::CMediaState::TRANSMIT ? state.txState : state.rxState, c.after);
            EXPECT_EQ(direction == Utils::CMediaState::TRANSMIT ? state.rxState : state.txState, kIdle);
        }
    }
}

TEST(MediaStateTable, ForcedChangesStoreWhatIsAsked)
{
    LogCapture capture;
    Utils::CMediaState state;
    EXPECT_TRUE(state.SetTxState(kMuted, true));
    EXPECT_EQ(state.txState, kMuted);
    EXPECT_TRUE(capture.Contains("SetState(forced=1): State successfully changed from idle to muted"));
    EXPECT_FALSE(capture.Contains("Invalid State Transition"));
    EXPECT_TRUE(state.SetRxState(kOther, true));
    EXPECT_EQ(state.rxState, kOther);
    EXPECT_TRUE(state.SetRxState(kActive, true));
    EXPECT_EQ(state.rxState, kActive);
}

TEST(MediaStateTable, LogLinesOfSuccessAndFailure)
{
    LogCapture capture;
    Utils::CMediaState state;
    state.SetRxState(kMuted, false);
    state.txState = kActive;
    EXPECT_FALSE(state.SetTxState(kOther, false));
    EXPECT_TRUE(capture.Contains("(forced=0): State successfully changed from idle to idle"));
    EXPECT_TRUE(capture.Contains("SetState(forced=0): Illegal State Transition from active to unknown"));
    EXPECT_TRUE(capture.Contains("CMediaState::SetTxState(forced=0): Invalid State Transition"));
    EXPECT_EQ(state.ToString(), L"Tx State: active, Rx State: idle\n");
}

TEST(MediaStateTable, BothDirectionsAtOnceAndTheirTests)
{
    using Setter = void (Utils::CMediaState::*)(bool);
    const struct {
        Setter set;
        int32_t tx, rx;
        bool idle, inactive, sendOnly, receiveOnly, sendReceive;
    } cases[] = {
        {&Utils::CMediaState::SetSendReceive, kActive, kActive, false, false, false, false, true},
        {&Utils::CMediaState::SetSendOnly, kActive, kMuted, false, false, true, false, false},
        {&Utils::CMediaState::SetReceiveOnly, kMuted, kActive, false, false, false, true, false},
        {&Utils::CMediaState::SetInactive, kMuted, kMuted, false, true, false, false, false},
        {&Utils::CMediaState::SetIdle, kIdle, kIdle, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << "/" << c.rx);
        Utils::CMediaState state;
        state.SetSendReceive(false);
        (state.*c.set)(false);
        EXPECT_EQ(state.txState, c.tx);
        EXPECT_EQ(state.rxState, c.rx);
        EXPECT_EQ(state.IsIdle(), c.idle);
        EXPECT_EQ(state.IsNotIdle(), !c.idle);
        EXPECT_EQ(state.IsInactive(), c.inactive);
        EXPECT_EQ(state.IsSendOnly(), c.sendOnly);
        EXPECT_EQ(state.IsReceiveOnly(), c.receiveOnly);
        EXPECT_EQ(state.IsSendReceive(), c.sendReceive);
    }

    // Unforced from idle: muting stays idle.
    Utils::CMediaState fresh;
    fresh.SetSendOnly(false);
    EXPECT_EQ(fresh.txState, kActive);
    EXPECT_EQ(fresh.rxState, kIdle);
    EXPECT_EQ(fresh.MuteReceive(false), kActive);
    EXPECT_EQ(fresh.MuteReceive(true), kMuted);
}

} // namespace
