// DTMF of a call session: key presses in a call and before the answer, the
// buffered digits, the remaining digits and the access code with its comma
// pauses, timed by a recording sleeper.
#include "CallSessionFixture.h"

using Control::CCallSession;

namespace {

// Key codes of the session manager: 19 to 28 the digits, 29 "*", 30 "#".
constexpr int32_t kKeyOne = 20;
constexpr int32_t kKeyTwo = 21;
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

    session->SetState(CSessionState::Active);
    EXPECT_EQ(0, session->SendBufferedDTMF());
    EXPECT_EQ((std::vector<int32_t>{24, 34, 25}), Sent());
    EXPECT_EQ((std::vector<int32_t>{100, 250, 250, 250}), sleeper.waits);

    // The buffer is empty afterwards.
    EXPECT_EQ(0, session->SendBufferedDTMF());
    EXPECT_EQ(3u, Sent().size());
}

TEST_F(CallSessionDtmfTest, FailedBufferedSendEmptiesTheBuffer)
{
    auto session = CallIn(CSessionState::Ringing);
    session->OnEventDigitPressed(kKeyOne, false);
    session->OnEventDigitPressed(kKeyTwo, false);
    session->SetState(CSessionState::Active);
    Audio().result = 0;
    EXPECT_EQ(1, session->SendBufferedDTMF());
    Audio().result = 1;
    EXPECT_EQ(0, session->SendBufferedDTMF());
    EXPECT_EQ(1u, Sent().size());
}

TEST_F(CallSessionDtmfTest, RemainingDigitsAndAccessCodeTiming)
{
    struct SRow {
        const wchar_t* remaining;
        const wchar_t* accessCode;
        std::vector<int32_t> tones;
        std::vector<int32_t> waits;
    };
    const SRow rows[] = {
        // Two commas after "12" wait two pauses before the 3.
        {L"", L"12,,3", {24, 25, 26}, {1000, 250, 250, 2000, 250}},
        {L"", L"1,2,,3", {24, 25, 26}, {1000, 250, 1000, 250, 2000, 250}},
        // Characters without a tone: the remaining digits stop, the access code skips them.
        {L"4*x5", L"p9", {27, 33, 32}, {250, 250, 1000, 250}},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(Utils::WideToUtf8(row.accessCode).GetString());
        Audio().calls.clear();
        Audio().tones.clear();
        sleeper.waits.clear();
        auto session = CallIn(CSessionState::Active);
        session->SetRemainingDigits(row.remaining);
        session->SetAccessCode(row.accessCode);
        EXPECT_TRUE(session->SendRemainingDigitsAndAccessCode());
        EXPECT_EQ(row.tones, Sent());
        EXPECT_EQ(row.waits, sleeper.waits);
        EXPECT_TRUE(session->GetRemainingDigits().IsEmpty());
        EXPECT_TRUE(session->GetAccessCode().IsEmpty());
    }

    // The pause is the configured one; a failed remaining digit fails the answer.
    SetSessionConfigText(Config::Param::CommaDialingPauseDuration, L"1500");
    sleeper.waits.clear();
    auto session = CallIn(CSessionState::Active);
    session->SetAccessCode(L",1");
    EXPECT_TRUE(session->SendRemainingDigitsAndAccessCode());
    EXPECT_EQ((std::vector<int32_t>{3000, 250}), sleeper.waits);
    Audio().result = 0;
    session->SetRemainingDigits(L"12");
    EXPECT_FALSE(session->SendRemainingDigitsAndAccessCode());
    EXPECT_TRUE(session->GetRemainingDigits().IsEmpty());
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
