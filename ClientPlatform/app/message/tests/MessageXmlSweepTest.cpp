// Every class of the call, conference, agent, driver, media, video, audio,
// feature and voice-mail areas, in its default state and with every field
// filled: the document it writes passes the validating read into a new
// object of its class, and that object writes the same document again.
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageFactory.h"
#include "message/VideoMessages.h"
#include "message/tests/MessageXmlTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::wstring Text(const Utils::CStringW& text)
{
    return std::wstring(text.GetString());
}

void ExpectRoundTrip(const Msg::CBaseMessage& message)
{
    const Utils::CStringW written = message.Serialize();
    std::unique_ptr<Msg::CBaseMessage> back(CMessageFactory::Create(message.typeId));
    ASSERT_TRUE(back);
    Utils::CSerializationError error;
    EXPECT_TRUE(back->Deserialize(written, error)) << "missing " << Text(error.text);
    EXPECT_EQ(Text(written), Text(back->Serialize()));
}

template <class M>
void CheckClass(const char* className)
{
    SCOPED_TRACE(className);
    const M fresh;
    const M filled = MessageXmlTesting::Filled<M>();
    ExpectRoundTrip(fresh);
    ExpectRoundTrip(filled);
    if constexpr (MessageXmlTesting::SHasFields<M>::value) {
        EXPECT_NE(Text(fresh.Serialize()), Text(filled.Serialize()));
    }
}

} // namespace

#define CHECK_CLASS(C) CheckClass<Msg::C>(#C);

TEST(MessageXmlSweep, DefaultAndFilledMessagesRoundTrip)
{
    QELTO_CALL_SESSION_MESSAGES(CHECK_CLASS)
    QELTO_CALL_MISC_MESSAGES(CHECK_CLASS)
    QELTO_CALL_EVENT_MESSAGES(CHECK_CLASS)
    QELTO_CONFERENCE_MESSAGES(CHECK_CLASS)
    QELTO_FEATURE_AGENT_MESSAGES(CHECK_CLASS)
    QELTO_DRIVER_POWER_MEMORY_MESSAGES(CHECK_CLASS)
    QELTO_MEDIA_SESSION_MESSAGES(CHECK_CLASS)
    QELTO_VIDEO_MESSAGES(CHECK_CLASS)
    QELTO_AUDIO_MESSAGES(CHECK_CLASS)
    QELTO_HISTORY_VOICEMAIL_MESSAGES(CHECK_CLASS)
}
