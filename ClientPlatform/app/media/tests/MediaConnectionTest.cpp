// The media connections: what copies, clones and assignments take over, the
// SRTP and start-mode operations of each kind, the state changes, and the
// capability negotiation data of a capability set.
#include "testing/LogCapture.h"
#include "media/AudioFormat.h"
#include "media/BaseMediaConnection.h"
#include "media/VideoFormat.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A configuration with one crypto entry holding one master key.
Utils::CCapabilityCfg SecureConfiguration()
{
    // The last argument is the tag; the clone test reads it back as 7.
    Utils::CCryptoParam crypto(Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, 2, 1, 7);
    Utils::CKeyParam key;
    // The key counts up from 1, so byte 0 is 1. The clone test zeroes that byte in the source and
    // still expects 1 in the copy.
    for (int i = 0; i < Utils::CKeyParam::kMasterKeySize; ++i)
        key.masterKey[i] = static_cast<uint8_t>(i + 1);
    key.masterSalt[0] = 0xee;
    // The key goes into the crypto entry and the entry into the configuration before each is read.
    // Both are locals, so the returned configuration has to hold its own copies of them.
    crypto.AddKeyParam(key);
    Utils::CCapabilityCfg configuration(1, 1);
    configuration.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    configuration.AddCryptoParam(crypto);
    return configuration;
}

// A video connection with a value in every member.
void FillConnection(Utils::CVideoConnection& video)
{
    // The values are chosen to differ from those of a new connection, such as 768 against a
    // bandwidth of -1 and false against a callFlag of true, so a member that a copy leaves out
    // shows up.
    video.localAddress = Utils::CHostAddress(L"192.0.2.1", 6000);
    video.remoteAddress = Utils::CHostAddress(L"192.0.2.2", 7000);
    video.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    // The start mode is kept apart from the protocol: this leaves startInSRTP false and
    // startInMediaGiven true while the protocol stays SRTP.
    video.SetStartInRTP();
    video.bandwidth = 768;
    video.callValues[0] = 5;
    video.callValues[1] = 6;
    Utils::CH264Format h264;
    video.txCapabilities.AddFormat(&h264);
    video.txCapabilities.SetCapabilityNegotiation(true);
    video.txCapabilities.AddCapabilityCfg(SecureConfiguration());
    // The transmit set carries the negotiation flag and the receive set the SRTP flag, so a copy
    // that mixed up the two sets would be noticed.
    video.rxCapabilities.SetSRTPEnabled(true);
    Utils::CH261Format h261;
    video.farEndCapabilities.AddFormat(&h261);
    video.state.txState = Utils::MEDIA_STATE_ACTIVE;
    video.state.rxState = Utils::MEDIA_STATE_MUTED;
    video.callFlag = false;
    video.txMutedByUser = true;
    video.userMediaState = Utils::USER_MEDIA_STOPPED;
    // Neither a clone nor an assignment may take this over; both tests expect false in the result.
    video.engineResourcesActive = true;
    video.videoValues[0] = 11;
    video.videoValues[3] = 14;
}

// The members that copies and assignments take over.
void ExpectCopiedMembers(const Utils::CVideoConnection& copy, const Utils::CVideoConnection& source)
{
    // Some checks compare with the source and others with the literals of FillConnection, so this
    // helper fits only a source filled by that function. Members that clones and assignments treat
    // differently, such as videoValues, are left to the tests.
    EXPECT_EQ(copy.GetMediaType(), Utils::MEDIA_CONNECTION_VIDEO);
    EXPECT_EQ(copy.localAddress, source.localAddress);
    EXPECT_EQ(copy.remoteAddress, source.remoteAddress);
    EXPECT_EQ(copy.protocol, Utils::MEDIA_PROTOCOL_SRTP);
    EXPECT_FALSE(copy.startInSRTP);
    EXPECT_TRUE(copy.startInMediaGiven);
    EXPECT_EQ(copy.bandwidth, 768);
    EXPECT_EQ(copy.txCapabilities, source.txCapabilities);
    EXPECT_EQ(copy.rxCapabilities, source.rxCapabilities);
    EXPECT_EQ(copy.farEndCapabilities, source.farEndCapabilities);
    EXPECT_TRUE(copy.txCapabilities.IsCapabilityNegotiation());
    EXPECT_TRUE(copy.rxCapabilities.IsSRTPEnabled());
    EXPECT_EQ(copy.state.txState, Utils::MEDIA_STATE_ACTIVE);
    EXPECT_EQ(copy.state.rxState, Utils::MEDIA_STATE_MUTED);
    EXPECT_FALSE(copy.callFlag);
    EXPECT_TRUE(copy.txMutedByUser);
    EXPECT_EQ(copy.userMediaState, Utils::USER_MEDIA_STOPPED);
}

TEST(MediaConnectionCopy, CloneTakesAllButTheCallValuesAndTheEngineFlag)
{
    // Cloning and assignment part ways at videoValues: the clone takes 11 and 14 from the source,
    // while an assigned target keeps its own. The callValues stay behind in both cases.
    Utils::CVideoConnection video;
    FillConnection(video);

    // The caller owns the object that Clone returns, so it goes straight into a smart pointer and
    // is deleted through the base class.
    std::unique_ptr<Utils::CBaseMediaConnection> clone(video.Clone());
    // The cast gives null unless the clone is really a video connection, and the assertion stops
    // the test before the pointer is used.
    auto* copy = dynamic_cast<Utils::CVideoConnection*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ExpectCopiedMembers(*copy, video);
    EXPECT_EQ(copy->callValues[0], 0);
    EXPECT_EQ(copy->callValues[1], 0);
    EXPECT_FALSE(copy->engineResourcesActive);
    EXPECT_EQ(copy->videoValues[0], 11);
    EXPECT_EQ(copy->videoValues[3], 14);

    // The key bytes are the copy's own.
    Utils::CCapabilityCfg* sourceCfg = const_cast<Utils::CCapabilityCfg*>(video.txCapabilities.GetCapabilityCfgAt(0));
    // The source is changed after the clone was made. If the two shared their key storage, the
    // copy's byte would turn from 1 to 0 as well.
    sourceCfg->cryptoParams.GetAt(0)->keyParams.GetAt(0)->masterKey[0] = 0;
    const Utils::CCapabilityCfg* copyCfg = copy->txCapabilities.GetCapabilityCfgAt(0);
    ASSERT_NE(copyCfg, nullptr);
    EXPECT_EQ(copyCfg->cryptoParams.GetAt(0)->keyParams.GetAt(0)->masterKey[0], 1);
    EXPECT_EQ(copyCfg->cryptoParams.GetAt(0)->tag, 7);
    // One key byte is now the difference between the two sets, which shows that the comparison
    // reaches down to the key material.
    EXPECT_NE(copy->txCapabilities, video.txCapabilities);
}

TEST(MediaConnectionCopy, AssignmentKeepsTheTargetsOwnValues)
{
    Utils::CVideoConnection video;
    FillConnection(video);
    Utils::CVideoConnection target;
    // These two values are set before the assignment and must outlive it, unlike the members
    // checked by ExpectCopiedMembers.
    target.callValues[0] = 9;
    target.videoValues[2] = 4;
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    // The source's receive set has no formats, so this one must be gone afterwards: assignment
    // replaces the list and does not append to it.
    target.rxCapabilities.AddFormat(&pcmu);

    target = video;
    ExpectCopiedMembers(target, video);
    EXPECT_EQ(target.callValues[0], 9);
    // The source has 6 here and the target never set it, so 0 shows that nothing was carried over.
    EXPECT_EQ(target.callValues[1], 0);
    EXPECT_FALSE(target.engineResourcesActive);
    EXPECT_EQ(target.videoValues[0], 0);
    EXPECT_EQ(target.videoValues[2], 4);
    EXPECT_EQ(target.rxCapabilities.GetFormatCount(), 0u);

    // This is self-assignment through a second name for the same object. An operator that cleared
    // its members before copying them would lose the 768.
    const auto& same = target;
    target = same;
    EXPECT_EQ(target.bandwidth, 768);
}

TEST(MediaConnectionCopy, EachKindClonesToItsOwnClass)
{
    Utils::CAudioConnection audio;
    Utils::CVideoConnection video;
    Utils::CApplicationConnection application;
    Utils::CControlConnection control;
    // The rows hold references, so the four connections must outlive the table. Only the video
    // connection starts with a protocol, RTP; the other three start with none.
    const struct {
        const Utils::CBaseMediaConnection& connection;
        int32_t mediaType, protocol;
    } cases[] = {
        {audio, Utils::MEDIA_CONNECTION_AUDIO, Utils::MEDIA_PROTOCOL_NONE},
        {video, Utils::MEDIA_CONNECTION_VIDEO, Utils::MEDIA_PROTOCOL_RTP},
        {application, Utils::MEDIA_CONNECTION_APPLICATION, Utils::MEDIA_PROTOCOL_NONE},
        {control, Utils::MEDIA_CONNECTION_CONTROL, Utils::MEDIA_PROTOCOL_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mediaType);
        std::unique_ptr<Utils::CBaseMediaConnection> clone(c.connection.Clone());
        const Utils::CBaseMediaConnection& copy = *clone;
        // Applied to a reference to a polymorphic class, typeid gives the dynamic type, so a kind
        // that inherited another class's Clone would fail here.
        EXPECT_EQ(typeid(copy), typeid(c.connection));
        EXPECT_EQ(clone->GetMediaType(), c.mediaType);
        EXPECT_EQ(clone->protocol, c.protocol);
        // From here on the values are those of a new connection, and cloning must not disturb
        // them: the bandwidth is -1, both directions are idle and the user state is on.
        EXPECT_EQ(clone->bandwidth, -1);
        EXPECT_TRUE(clone->callFlag);
        EXPECT_EQ(clone->userMediaState, Utils::USER_MEDIA_ON);
        EXPECT_EQ(clone->state.txState, Utils::MEDIA_STATE_IDLE);
        EXPECT_EQ(clone->state.rxState, Utils::MEDIA_STATE_IDLE);
    }
}

TEST(MediaConnectionOperations, SrtpAndStartModeActOnAudioAndVideoOnly)
{
    Utils::CAudioConnection audio;
    Utils::CApplicationConnection application;
    Utils::CControlConnection control;
    // Audio comes first; the loop further down relies on that when it takes entries 1 and 2 as the
    // kinds that must stay unchanged.
    Utils::CBaseMediaConnection* connections[] = {&audio, &application, &control};
    for (Utils::CBaseMediaConnection* connection : connections) {
        // Both calls go through the base pointer, so callers need not know the kind: on
        // application and control connections they simply have no effect.
        connection->EnableSRTP(true);
        connection->SetStartInSRTP();
    }
    EXPECT_EQ(audio.protocol, Utils::MEDIA_PROTOCOL_SRTP);
    EXPECT_TRUE(audio.txCapabilities.IsSRTPEnabled());
    EXPECT_TRUE(audio.rxCapabilities.IsSRTPEnabled());
    // Enabling SRTP marks this side's transmit and receive sets. The far end's set is left alone.
    EXPECT_FALSE(audio.farEndCapabilities.IsSRTPEnabled());
    EXPECT_TRUE(audio.startInSRTP && audio.startInMediaGiven);
    for (const Utils::CBaseMediaConnection* other : {connections[1], connections[2]}) {
        EXPECT_EQ(other->protocol, Utils::MEDIA_PROTOCOL_NONE);
        EXPECT_FALSE(other->txCapabilities.IsSRTPEnabled());
        EXPECT_FALSE(other->startInMediaGiven);
    }

    // Disabling sets RTP and does not bring back the protocol from before: this connection began
    // with none, so enabling and disabling is not a round trip.
    audio.EnableSRTP(false);
    EXPECT_EQ(audio.protocol, Utils::MEDIA_PROTOCOL_RTP);
    EXPECT_FALSE(audio.txCapabilities.IsSRTPEnabled());
    // Two flags give three start modes: SRTP, RTP and not given. Clearing resets both, so
    // startInSRTP being false means RTP only while startInMediaGiven is true.
    audio.SetStartInRTP();
    EXPECT_TRUE(!audio.startInSRTP && audio.startInMediaGiven);
    audio.ClearStartInMedia();
    EXPECT_TRUE(!audio.startInSRTP && !audio.startInMediaGiven);
}

TEST(MediaConnectionOperations, RemoteDirectionIsSeenFromThisSide)
{
    // The expected states are those of this side. A remote end that only sends does not listen, so
    // our transmit direction is muted and our receive direction active. The last row, 6, is
    // outside the named codes and ends idle like the code for none.
    const struct {
        int32_t direction, tx, rx;
    } cases[] = {
        {Utils::MEDIA_DIRECTION_SEND_ONLY, Utils::MEDIA_STATE_MUTED, Utils::MEDIA_STATE_ACTIVE},
        {Utils::MEDIA_DIRECTION_RECEIVE_ONLY, Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_MUTED},
        {Utils::MEDIA_DIRECTION_SEND_RECEIVE, Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_ACTIVE},
        {Utils::MEDIA_DIRECTION_INACTIVE, Utils::MEDIA_STATE_MUTED, Utils::MEDIA_STATE_MUTED},
        {Utils::MEDIA_DIRECTION_ACTIVE, Utils::MEDIA_STATE_ACTIVE, Utils::MEDIA_STATE_ACTIVE},
        {Utils::MEDIA_DIRECTION_NONE, Utils::MEDIA_STATE_IDLE, Utils::MEDIA_STATE_IDLE},
        {6, Utils::MEDIA_STATE_IDLE, Utils::MEDIA_STATE_IDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Utils::CAudioConnection audio;
        // Passing true forces the states, so even an idle direction becomes muted; the unforced
        // case comes after the loop.
        audio.SetRemoteMediaDirection(c.direction, true);
        EXPECT_EQ(audio.state.txState, c.tx);
        EXPECT_EQ(audio.state.rxState, c.rx);
        // This side's own direction is the mirror image for the one-way
        // codes and the same for the others.
        Utils::CAudioConnection own;
        // A second connection is used so that the states set by the remote call above cannot
        // influence the result.
        own.SetMediaDirection(c.direction, true);
        const bool oneWay =
            c.direction == Utils::MEDIA_DIRECTION_SEND_ONLY || c.direction == Utils::MEDIA_DIRECTION_RECEIVE_ONLY;
        // For the send-only code the row expects muted and active from the remote view, so the own
        // view must give active and muted. Inactive and send-receive treat both directions alike,
        // so no swap is needed.
        EXPECT_EQ(own.state.txState, oneWay ? c.rx : c.tx);
        EXPECT_EQ(own.state.rxState, oneWay ? c.tx : c.rx);
    }

    // Unforced, muting an idle direction leaves it idle.
    Utils::CAudioConnection audio;
    // The code asks for transmit muted and receive active. Unforced, only the second takes effect
    // on a new connection, because activating an idle direction needs no force.
    audio.SetRemoteMediaDirection(Utils::MEDIA_DIRECTION_SEND_ONLY, false);
    EXPECT_EQ(audio.state.txState, Utils::MEDIA_STATE_IDLE);
    EXPECT_EQ(audio.state.rxState, Utils::MEDIA_STATE_ACTIVE);
}

TEST(MediaConnectionOperations, EstablishedAndValidAddresses)
{
    const struct {
        const wchar_t* local;
        const wchar_t* remote;
        uint16_t remotePort;
        int32_t protocol;
        bool active;
        bool established, valid;
    } cases[] = {
        {L"192.0.2.1", L"192.0.2.2", 7000, Utils::MEDIA_PROTOCOL_RTP, true, true, true},
        {L"192.0.2.1", L"0.0.0.0", 7000, Utils::MEDIA_PROTOCOL_RTP, true, false, false},
        {L"192.0.2.1", L"192.0.2.2", 0, Utils::MEDIA_PROTOCOL_RTP, true, false, true},
        {L"192.0.2.1", L"192.0.2.2", 7000, Utils::MEDIA_PROTOCOL_RTP, false, false, true},
        {L"0.0.0.0", L"192.0.2.2", 7000, Utils::MEDIA_PROTOCOL_RTP, true, true, false},
        {L"192.0.2.1", L"", 0, Utils::MEDIA_PROTOCOL_RTP, true, false, false},
        {L"192.0.2.1", L"192.0.2.2", 7000, Utils::MEDIA_PROTOCOL_NONE, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " " << c.remote << ":" << c.remotePort);
        Utils::CAudioConnection audio;
        audio.localAddress = Utils::CHostAddress(c.local, 5000);
        audio.remoteAddress = Utils::CHostAddress(c.remote, c.remotePort);
        audio.protocol = c.protocol;
        // Rows without this step stay in the idle state of a new connection, which is enough to
        // make IsEstablished false.
        if (c.active)
            audio.state.SetSendReceive(false);
        EXPECT_EQ(audio.IsEstablished(), c.established);
        EXPECT_EQ(audio.HasValidAddresses(), c.valid);
    }
}

TEST(MediaConnectionOperations, MuteResetAndFormatLookups)
{
    Utils::CAudioConnection audio;
    // Both directions have to be active first, so that muting and unmuting have a state to change
    // and return to.
    audio.state.SetSendReceive(false);
    // MuteTransmit returns the resulting state and also records in txMutedByUser that the mute was
    // asked for; unmuting clears that record.
    EXPECT_EQ(audio.MuteTransmit(true), Utils::MEDIA_STATE_MUTED);
    EXPECT_TRUE(audio.txMutedByUser);
    EXPECT_EQ(audio.MuteTransmit(false), Utils::MEDIA_STATE_ACTIVE);
    EXPECT_FALSE(audio.txMutedByUser);
    // 7 is no known state, so it is ignored and the call returns the receive state as it was,
    // active.
    EXPECT_EQ(audio.SetRxState(7, false), Utils::MEDIA_STATE_ACTIVE);

    // DTMF and empty codec ids are passed over; the first real format gets
    // its unset values filled in place.
    Utils::CAudioFormat unnamed;
    Utils::CAudioFormat dtmf(101, Utils::ENGINE_CODEC_DTMF, 8000, 0, 0, 0);
    // The zeros are the frame rate and the channel count. They count as unset and are what
    // GetFirstAudioFormat fills in, with 2 and 1.
    Utils::CAudioFormat g722(9, 6, 16000, 0, 320, 0);
    // The order matters: the two formats to be passed over come first, which puts the wanted one
    // at index 2.
    for (const Utils::CAudioFormat* format : {&unnamed, &dtmf, &g722})
        audio.txCapabilities.AddFormat(format);
    EXPECT_EQ(audio.GetDTMFFormat(true)->payloadType, 101);
    // The argument picks the set, true for transmit and false for receive. The receive set is
    // still empty here, so the result is null.
    EXPECT_EQ(audio.GetDTMFFormat(false), nullptr);
    Utils::CAudioFormat* first = audio.GetFirstAudioFormat(true);
    ASSERT_NE(first, nullptr);
    // The pointer is the set's own element and not a copy, so the values filled in remain in the
    // capability set, and the pointer is only good while the set keeps that element.
    EXPECT_EQ(first, audio.txCapabilities.GetFormatAt(2));
    EXPECT_EQ(first->sampleRate, 16000);
    EXPECT_EQ(first->packetSize, 320);
    EXPECT_EQ(first->frameRate, 2);
    EXPECT_EQ(first->channels, 1);
    EXPECT_EQ(audio.GetFirstAudioFormat(false), nullptr);
    // A video format where an audio one is expected is not taken for one.
    Utils::CH264Format h264;
    audio.rxCapabilities.AddFormat(&h264);
    EXPECT_EQ(audio.GetFirstAudioFormat(false), nullptr);

    audio.farEndCapabilities.AddFormat(&g722);
    audio.bandwidth = 64;
    // A reset empties the transmit and receive sets, returns the bandwidth to -1 and makes both
    // directions idle. The far end's formats survive it.
    audio.ResetMedia();
    EXPECT_EQ(audio.txCapabilities.GetFormatCount(), 0u);
    EXPECT_EQ(audio.rxCapabilities.GetFormatCount(), 0u);
    EXPECT_EQ(audio.farEndCapabilities.GetFormatCount(), 1u);
    EXPECT_EQ(audio.bandwidth, -1);
    EXPECT_TRUE(audio.state.IsIdle());
}

TEST(MediaCapabilities, ConfigurationsAndFlagsTakePartInComparison)
{
    Utils::CMediaCapabilities a, b;
    a.AddCapabilityCfg(SecureConfiguration());
    // The assignment must take the configuration along, down to the key, for the two sets to
    // compare equal.
    b = a;
    EXPECT_EQ(a, b);

    // The configuration number, the capability number and the tag are not compared.
    Utils::CCapabilityCfg renumbered = SecureConfiguration();
    renumbered.configNumber = 3;
    renumbered.cryptoParams.GetAt(0)->tag = 2;
    renumbered.cryptoParams.GetAt(0)->capabilityNumber = 9;
    Utils::CMediaCapabilities c;
    c.AddCapabilityCfg(renumbered);
    EXPECT_EQ(a, c);

    Utils::CCapabilityCfg otherKey = SecureConfiguration();
    // Byte 13 is the last of the 14 salt bytes, so a comparison that stopped short of the end
    // would miss this difference.
    otherKey.cryptoParams.GetAt(0)->keyParams.GetAt(0)->masterSalt[13] = 1;
    Utils::CMediaCapabilities d;
    d.AddCapabilityCfg(otherKey);
    EXPECT_NE(a, d);

    b.SetCapabilityNegotiation(true);
    EXPECT_NE(a, b);
    // Assigning again clears the negotiation flag, so the next mismatch is due to the SRTP flag
    // alone.
    b = a;
    b.SetSRTPEnabled(true);
    EXPECT_NE(a, b);
}

TEST(MediaConnectionLog, ConnectionsWriteTheirFormats)
{
    Utils::CAudioConnection audio;
    audio.remoteAddress = Utils::CHostAddress(L"192.0.2.2", 7000);
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    // Only the transmit set gets a format, so the same log shows both a filled list and the
    // "Empty." line of the receive list.
    audio.txCapabilities.AddFormat(&pcmu);
    Utils::CVideoConnection video;
    Utils::CH264Format h264;
    // The level is a code and not the printed number: 8 appears in the log as 3.1.
    h264.SetLevel(8);
    h264.nearSpropParameterSets = L"near";
    video.txCapabilities.AddFormat(&h264);
    Utils::CApplicationConnection application;

    // The capture is in place before the first Log call, so the text of all three connections
    // collects in it.
    LogCapture capture;
    audio.Log();
    video.Log();
    application.Log();
    // The doubled backslashes match a literal backslash and n inside a format's description, while
    // the single-escaped tabs are real tab characters. Each fragment is looked for on its own, so
    // their order in the log is not checked.
    const char* expected[] = {
        "remote address= 192.0.2.2:7000.",
        "state= Tx State: idle, Rx State: idle",
        "Audio - G.711 Mu-Law\\n\tCodec ID: 4",
        "Receive audio formats= {",
        "\t\tEmpty.",
        "Video Media connection info=",
        "H.264\\n\tCodec ID: 109\\n\tMax Bitrate: 14000Kbps",
        "Profile: Baseline Profile\\n\tProfile IOP:  0\\n\tLevel: 3.1",
        "SpropParameterSets(out): near",
        "Application Connection Info=",
    };
    for (const char* text : expected)
        EXPECT_TRUE(capture.Contains(text)) << text;
}

} // namespace
