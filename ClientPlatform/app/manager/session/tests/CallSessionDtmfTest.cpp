// DTMF of a call session: key presses in a call and before the answer, the
// buffered digits, the remaining digits and the access code with its comma
// pauses, paced by the DTMF timer the test lets expire.
#include "CallSessionFixture.h"

#include "testing/LogCapture.h"

#include <functional>

using Control::CCallSession;

namespace {

// Key codes of the session manager: 19 to 28 the digits, 29 "*", 30 "#".
constexpr int32_t kKeyOne = 20;
constexpr int32_t kKeyTwo = 21;
constexpr int32_t kKeyFour = 23;
constexpr int32_t kKeyFive = 24;
constexpr int32_t kKeyPound = 30;

class CallSessionDtmfTest : public CCallSessionFixture {
protected:
    void TearDown() override { SetSessionConfigText(Config::Param::CommaDialingPauseDuration, L"1000"); }

    std::unique_ptr<CCallSession> CallIn(int32_t state)
    {
        auto session = MakeOutgoing();
        session->SetState(state);
        return session;
    }
    CFakeAudioManager& Audio() { return *media.audio; }
    // The key tones the audio manager sent in the call, in order.
    std::vector<int32_t> Sent() const
    {
        std::vector<int32_t> sent;
        for (size_t i = 0; i < media.audio->calls.size(); ++i)
            if (media.audio->calls[i] == "SendDTMF")
                sent.push_back(media.audio->tones[i]);
        return sent;
    }
};

TEST_F(CallSessionDtmfTest, KeyInACallIsPlayedAndSent)
{
    auto session = CallIn(CSessionState::Active);
    EXPECT_FALSE(session->OnEventDigitPressed(kKeyOne, true));
    EXPECT_EQ((std::vector<std::string>{"PlayDTMF", "SendDTMF"}), Audio().calls);
    EXPECT_EQ((std::vector<int32_t>{24, 24}), Audio().tones);

    // An unknown key, or a tone that cannot be played, is refused.
    EXPECT_TRUE(session->OnEventDigitPressed(31, false));
    Audio().result = 0;
    EXPECT_TRUE(session->OnEventDigitPressed(kKeyTwo, true));
    EXPECT_EQ(std::vector<int32_t>{24}, Sent());
}

TEST_F(CallSessionDtmfTest, DigitsBeforeTheAnswerAreBufferedAndSentAfterIt)
{
    auto session = CallIn(CSessionState::Starting);
    // A "#" first only ends a dial string: it is not kept; one after a digit is.
    for (int32_t key : {kKeyPound, kKeyOne, kKeyPound, kKeyTwo})
        EXPECT_FALSE(session->OnEventDigitPressed(key, false));
    EXPECT_TRUE(Sent().empty());

    // Nothing goes out before its timer: the first digit waits 100 ms, each
    // digit is followed by 250 ms.
    session->SetState(CSessionState::Active);
    EXPECT_EQ(0, session->SendBufferedDTMF());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ((std::vector<int32_t>{100, 250, 250, 250}), RunDtmfTimer(*session));
    EXPECT_EQ((std::vector<int32_t>{24, 34, 25}), Sent());

    // The buffer is empty afterwards.
    EXPECT_EQ(0, session->SendBufferedDTMF());
    EXPECT_TRUE(RunDtmfTimer(*session).empty());
    EXPECT_EQ(3u, Sent().size());
}

TEST_F(CallSessionDtmfTest, FailedBufferedSendDropsTheRestAndFailsTheCall)
{
    auto session = CallIn(CSessionState::Ringing);
    session->OnEventDigitPressed(kKeyOne, false);
    session->OnEventDigitPressed(kKeyTwo, false);
    session->SetState(CSessionState::Active);
    Audio().result = 0;
    EXPECT_EQ(0, session->SendBufferedDTMF());
    RunDtmfTimer(*session);
    EXPECT_EQ(1u, Sent().size());
    EXPECT_EQ(Audio().calls.back(), "PlayTone");
    EXPECT_EQ(Audio().tones.back(), CCallSession::kToneReorder);
    EXPECT_TRUE(observer.Saw("SessionFailed(1,0)"));

    // Without audio the digits fail at once.
    session->SetState(CSessionState::Starting);
    session->OnEventDigitPressed(kKeyOne, false);
    session->SetState(CSessionState::Active);
    media.audio.reset();
    EXPECT_EQ(1, session->SendBufferedDTMF());
    EXPECT_EQ(0, session->SendBufferedDTMF());
}

TEST_F(CallSessionDtmfTest, RemainingDigitsAndAccessCodeTiming)
{
    struct SRow {
        const wchar_t* remaining;
        const wchar_t* accessCode;
        std::vector<int32_t> sentAtOnce;
        std::vector<int32_t> tones;
        std::vector<int32_t> waits;
    };
    const SRow rows[] = {
        // Two commas after "12" wait two pauses before the 3.
        {L"", L"12,,3", {}, {24, 25, 26}, {1000, 250, 250, 2000, 250}},
        {L"", L"1,2,,3", {}, {24, 25, 26}, {1000, 250, 1000, 250, 2000, 250}},
        // Characters without a tone: the remaining digits stop, the access code skips them.
        {L"4*x5", L"p9", {27}, {27, 33, 32}, {250, 250, 1000, 250}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Utils::WideToUtf8(row.accessCode).GetString());
        Audio().calls.clear();
        Audio().tones.clear();
        auto session = CallIn(CSessionState::Active);
        session->SetRemainingDigits(row.remaining);
        session->SetAccessCode(row.accessCode);
        EXPECT_TRUE(session->SendRemainingDigitsAndAccessCode());
        EXPECT_EQ(row.sentAtOnce, Sent());
        EXPECT_TRUE(session->GetRemainingDigits().IsEmpty());
        EXPECT_TRUE(session->GetAccessCode().IsEmpty());
        EXPECT_EQ(row.waits, RunDtmfTimer(*session));
        EXPECT_EQ(row.tones, Sent());
    }

    // The pause is the configured one; a failed remaining digit fails the answer.
    SetSessionConfigText(Config::Param::CommaDialingPauseDuration, L"1500");
    auto session = CallIn(CSessionState::Active);
    session->SetAccessCode(L",1");
    EXPECT_TRUE(session->SendRemainingDigitsAndAccessCode());
    EXPECT_EQ((std::vector<int32_t>{3000, 250}), RunDtmfTimer(*session));
    Audio().result = 0;
    session->SetRemainingDigits(L"12");
    EXPECT_FALSE(session->SendRemainingDigitsAndAccessCode());
    EXPECT_TRUE(session->GetRemainingDigits().IsEmpty());
    EXPECT_TRUE(RunDtmfTimer(*session).empty());
}

TEST_F(CallSessionDtmfTest, DigitFailingAfterAPauseDropsWhatDependsOnIt)
{
    struct SRow {
        const char* name;
        const wchar_t* remaining;
        const wchar_t* accessCode;
        std::vector<int32_t> tones; // tried, the last one failing
        const char* logged;
    };
    // The second digit fails: after a remaining digit nothing of the
    // answer's digits follows; after an access-code digit the buffered
    // digit still goes out.
    const SRow rows[] = {
        {"remaining", L"12", L"3", {24, 25}, "Unable to send Remaining DTMF digits."},
        {"access code", L"", L"123", {24, 25, 27}, "Unable to send Access code."},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        Audio().calls.clear();
        Audio().tones.clear();
        LogCapture log;
        auto session = CallIn(CSessionState::Starting);
        session->OnEventDigitPressed(kKeyFour, false);
        session->SetState(CSessionState::Active);
        session->SetRemainingDigits(row.remaining);
        session->SetAccessCode(row.accessCode);
        ASSERT_TRUE(session->SendRemainingDigitsAndAccessCode());
        EXPECT_EQ(0, session->SendBufferedDTMF());
        // The first digit goes out, the second fails, what follows is sent.
        const auto runUntilTried = [&](size_t count) {
            while (Sent().size() < count && observer.dtmfTimerMs >= 0) {
                observer.dtmfTimerMs = -1;
                session->OnDtmfTimer();
            }
        };
        runUntilTried(1);
        Audio().result = 0;
        runUntilTried(2);
        Audio().result = 1;
        RunDtmfTimer(*session);
        EXPECT_EQ(row.tones, Sent());
        EXPECT_NE(log.Text().find(row.logged), std::string::npos);
    }
}

TEST_F(CallSessionDtmfTest, KeysPressedDuringAPauseQueueBehindIt)
{
    auto session = CallIn(CSessionState::Active);
    session->SetAccessCode(L"1,2");
    EXPECT_TRUE(session->SendRemainingDigitsAndAccessCode());
    EXPECT_FALSE(session->OnEventDigitPressed(kKeyFive, true));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ((std::vector<int32_t>{1000, 250, 1000, 250, 250}), RunDtmfTimer(*session));
    EXPECT_EQ((std::vector<int32_t>{24, 25, 28}), Sent());

    // Once the spacing after the last digit is over, a key goes out at once.
    EXPECT_FALSE(session->OnEventDigitPressed(kKeyOne, false));
    EXPECT_EQ((std::vector<int32_t>{24, 25, 28, 24}), Sent());
}

TEST_F(CallSessionDtmfTest, HoldOrEndDuringAPauseSendsNoFurtherDigit)
{
    // A hold drops the queued digits at once, so a resume before the timer
    // expires sends none of them; a call no longer active drops them when
    // the timer expires.
    const std::pair<const char*, std::function<void(CCallSession&)>> cases[] = {
        {"held and resumed",
         [](CCallSession& call) {
             call.Hold(false, 1, 1, Utils::CStringW(), Utils::CStringW(), false);
             call.SetState(CSessionState::Active);
         }},
        {"ended", [](CCallSession& call) { call.SetState(CSessionState::Inactive); }},
    };
    for (const auto& [name, leave] : cases) {
        SCOPED_TRACE(name);
        Audio().calls.clear();
        Audio().tones.clear();
        auto session = CallIn(CSessionState::Active);
        session->SetAccessCode(L"1,2");
        EXPECT_TRUE(session->SendRemainingDigitsAndAccessCode());
        observer.dtmfTimerMs = -1;
        session->OnDtmfTimer();
        EXPECT_EQ(std::vector<int32_t>{24}, Sent());
        leave(*session);
        RunDtmfTimer(*session);
        EXPECT_EQ(std::vector<int32_t>{24}, Sent());
    }
}

TEST_F(CallSessionDtmfTest, DialToneFollowsLineAppearanceReservation)
{
    auto session = CallIn(CSessionState::Inactive);
    session->PlayDialTone();
    session->SetLineAppearanceReservationEnabled(false);
    session->PlayDialTone();
    ASSERT_EQ(2u, media.tones.size());
    EXPECT_EQ(CCallSession::kToneDial, media.tones[0].kind);
    EXPECT_EQ(CCallSession::kTonePublicDial, media.tones[1].kind);
}

} // namespace
