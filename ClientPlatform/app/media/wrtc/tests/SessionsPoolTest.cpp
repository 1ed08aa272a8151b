// The sessions pool's table and holder, and the sound player's ids and
// guards.
#include "testing/LogCapture.h"
#include "agent/settings/byid/InstallationRoot.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCSound.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace WEQMedia;

namespace {

// Exercises the process-wide table that finds calls by session id or by channel id, and the sound
// player that works on the engine without it. The pool tests fill the table with calls made here,
// which get a real channel only when a test looks one up by channel. The pool outlives a single
// test, so the fixture drops it after each one. The sound test creates its players directly on the
// shared engine.
std::shared_ptr<CIPCall> PoolCall(int32_t sessionId, bool withChannel)
{
    Utils::CMediaSession session(1);
    session.mediaSessionId = sessionId;
    session.GetAudioConnection()->localAddress = Utils::CHostAddress(L"127.0.0.1", 0);
    auto call = CIPCall::Create(session);
    if (withChannel)
        call->AllocateLocalResources(Utils::CHostAddress(), 20000, 20200);
    return call;
}

class SessionsPoolTest : public ::testing::Test {
protected:
    void TearDown() override { CIPSessionsPool::Drop(); }
};

} // namespace

TEST_F(SessionsPoolTest, AddReplacesRemoveIsQuietGetThrows23)
{
    auto pool = CIPSessionsPool::Instance();
    auto first = PoolCall(7, false);
    auto second = PoolCall(7, false);
    pool->Add(first);
    // Both calls have session id 7, so the second takes the first one's place and the count stays
    // at 1.
    pool->Add(second);
    EXPECT_EQ(pool->GetCount(), 1);
    EXPECT_EQ(pool->Get(7), second);
    pool->Remove(99);
    EXPECT_EQ(pool->GetCount(), 1);
    pool->Remove(7);
    // Captured from here on, so that the line found below belongs to the failed lookup.
    LogCapture log;
    try {
        pool->Get(7);
        ADD_FAILURE() << "no exception";
    } catch (const clientplatform_error& error) {
        EXPECT_EQ(error.GetCode(), 23);
    }
    EXPECT_NE(log.Text().find("Cannot locate session Session ID: 7"), std::string::npos);
}

TEST_F(SessionsPoolTest, ChannelLookupTakesTheLowestSessionId)
{
    auto pool = CIPSessionsPool::Instance();
    auto ended = PoolCall(9, true);
    auto newer = PoolCall(4, false);
    auto other = PoolCall(2, true);
    pool->Add(ended);
    pool->Add(newer);
    pool->Add(other);
    // A call ended without its removal keeps reporting the channel id that
    // a newer call may receive again; the lower session id wins.
    EXPECT_EQ(pool->GetByChannelID(ended->GetChannelId()), ended);
    // Both calls hold their channels at the same time, so the ids differ and each lookup has one
    // right answer.
    EXPECT_EQ(pool->GetByChannelID(other->GetChannelId()), other);
    // Not -1, which a call without a channel reports, so session 4 cannot match by accident.
    EXPECT_THROW(pool->GetByChannelID(-7), clientplatform_error);
    // The hooks' lookup finds the contexts of the same call, and none for
    // an unknown channel, without a line of its own.
    EXPECT_EQ(CIPSessionsPool::CallLookup().GetByChannelID(other->GetChannelId()), other->GetSRTPContexts());
    // Where the pool's own lookup throws, this one returns null.
    EXPECT_EQ(CIPSessionsPool::CallLookup().GetByChannelID(-7), nullptr);
}

TEST_F(SessionsPoolTest, ConcurrentFirstUsesShareOnePoolAndDropStartsAfresh)
{
    std::vector<std::shared_ptr<CIPSessionsPool>> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start, so each thread can write its own slot
    // without a lock.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = CIPSessionsPool::Instance(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::shared_ptr<CIPSessionsPool>>(seen.begin(), seen.end()).size(), 1u);
    // Gives the old pool a call, so that the count of 0 after the drop proves that the table is
    // new.
    seen[0]->Add(PoolCall(1, false));
    CIPSessionsPool::Drop();
    EXPECT_EQ(CIPSessionsPool::Instance()->GetCount(), 0);
    // The old pool is still held in seen, so its address cannot be reused and the comparison is
    // reliable.
    EXPECT_NE(CIPSessionsPool::Instance(), seen[0]);
}

TEST(WRTCSoundTest, ConsecutiveToneIdsAndGuardedNames)
{
    const VoiceEnginePtr engine = GetVoiceEngine();
    auto first = CWRTCSound::Create(engine);
    auto second = CWRTCSound::Create(engine);
    EXPECT_EQ(second->GetToneId(), first->GetToneId() + 1);
    EXPECT_GE(first->GetChannelId(), 0);

    LogCapture log;
    // A null or empty name is skipped with a log line and a result of 0, not an exception.
    EXPECT_EQ(first->Play(nullptr, false, 1.0f, 0, 0), 0u);
    EXPECT_EQ(first->Play("", false, 1.0f, 0, 0), 0u);
    EXPECT_NE(log.Text().find("WEQMedia::CWRTCSound::Play: File name is NULL, skipping ..."), std::string::npos);
    // Names that contain a path separator or are a parent reference are refused by an exception
    // before any playing starts.
    for (const char* unsafe : {"../secret.wav", "a/b.wav", ".."})
        EXPECT_THROW(first->Play(unsafe, false, 1.0f, 0, 0), audio_error) << unsafe;
    // Not playing: Stop only stops the channel's playout.
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_NO_THROW(first->Stop(false));
    // A missing file fails with the engine's code.
    WEQConfigurationModule::SetInstallationRoot(L"/nonexistent");
    // This plain name passes the check on names, so the failure comes from the engine and has the
    // engine's exception type.
    EXPECT_THROW(first->Play("ring.wav", false, 1.0f, 0, 0), wrtc_error);
    EXPECT_NE(log.Text().find("StartPlayingFileLocally(ring.wav) failed with error "), std::string::npos);
}
