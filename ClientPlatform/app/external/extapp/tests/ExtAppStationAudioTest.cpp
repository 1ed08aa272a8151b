// In H.323 mode a call's audio direction is that of the station's H.245
// side: the audio connection of its media session, whichever call it
// serves.
#include "external/extapp/ExtAppCall.h"
#include "core/params/ParameterNumbers.h"
#include "manager/h323/h245/H245Controller.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

namespace {

// Sets the states on the connection itself and reads the direction through the call, to show that
// the call follows the station's connection and not its own record, which holds nothing but an id.
TEST(ExtAppStationAudioTest, InH323ModeTheDirectionIsTheH245SidesAudioConnections)
{
    ASSERT_TRUE(TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance()));
    // The value 1 selects H.323 mode.
    const TestConfig::ScopedParameter h323(Config::Param::SignalingProtocolAllocation, 1);
    auto record = std::make_shared<CGenericCallSessionInformation>();
    record->connectionId = 3;
    ExtAppAPI::CExternalAppCall call(record, ExtAppAPI::MakeSessionAudioState());
    // This is the controller's own connection, not a copy, so the states written in the loop are
    // the ones the call sees.
    Utils::CBaseMediaConnection* audio =
        H245::CH245Controller::GetInstance().Audio().CallInfo().mediaSession.GetAudioConnection();
    ASSERT_NE(audio, nullptr);

    const struct {
        int32_t transmit;
        int32_t receive;
        const char* direction;
    } cases[] = {
        {Utils::MEDIA_STATE_IDLE, Utils::MEDIA_STATE_IDLE, "inactive"},
        {Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_ACTIVE, "send_receive"},
        {Utils::MEDIA_STATE_MUTED, Utils::MEDIA_STATE_ACTIVE, "receive_only"},
        {Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_MUTED, "send_only"},
    };
    // One call object serves all rows, so the direction has to be worked out anew at each request.
    for (const auto& c : cases) {
        audio->state.txState = c.transmit;
        audio->state.rxState = c.receive;
        EXPECT_STREQ(call.GetAudioDirection().GetString(), c.direction) << c.transmit << " " << c.receive;
    }
    // The controller is process-wide and outlives this test, so the connection is put back to idle
    // for tests that run later.
    audio->state.txState = Utils::MEDIA_STATE_IDLE;
    audio->state.rxState = Utils::MEDIA_STATE_IDLE;
}

} // namespace
