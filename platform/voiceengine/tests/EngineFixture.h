/*
 * Gives a test one initialized voice engine and pointers to its interfaces, usable for as long as
 * the object lives. Construction creates the engine, fetches the interfaces and calls Init;
 * destruction releases them and then deletes the engine. In between, a test picks its devices,
 * makes channels and reads back their ports, then drives the call itself through the interface
 * pointers.
 */
#pragma once
// An engine with every interface the tests use, started, released and
// deleted with the object; and helpers to find devices and channels.
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/VoiceEngineImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace enginetest {

class Engine {
public:
    Engine()
    {
        engine = qvoe::VoiceEngine::Create();
        base = qvoe::VoEBase::GetInterface(engine);
        codec = qvoe::VoECodec::GetInterface(engine);
        dtmf = qvoe::VoEDtmf::GetInterface(engine);
        file = qvoe::VoEFile::GetInterface(engine);
        hardware = qvoe::VoEHardware::GetInterface(engine);
        network = qvoe::VoENetwork::GetInterface(engine);
        volume = qvoe::VoEVolumeControl::GetInterface(engine);
        encryption = qvoe::VoEEncryption::GetInterface(engine);
        rtcp = qvoe::VoERTP_RTCP::GetInterface(engine);
        report = qvoe::VoECallReport::GetInterface(engine);
        processing = qvoe::VoEAudioProcessing::GetInterface(engine);
        // gtest's ASSERT macros return from the function, which a constructor does not allow.
        // After a failed Init the test is marked as failed but its body still runs.
        EXPECT_EQ(base->Init(), 0);
    }
    ~Engine()
    {
        // Releases in the reverse of the constructor's order. An interface added there needs its
        // Release here, before Delete.
        processing->Release();
        report->Release();
        rtcp->Release();
        encryption->Release();
        volume->Release();
        network->Release();
        hardware->Release();
        file->Release();
        dtmf->Release();
        codec->Release();
        base->Release();
        EXPECT_TRUE(qvoe::VoiceEngine::Delete(engine));
    }
    // A copy would release the same interfaces and delete the same engine a second time.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The index of the device listed under `name`, or -3 when none is.
    int Device(bool playout, const std::string& name)
    {
        int count = 0;
        playout ? hardware->GetNumOfPlayoutDevices(count) : hardware->GetNumOfRecordingDevices(count);
        for (int i = 0; i < count; ++i) {
            char found[128] = {}, guid[128] = {};
            playout ? hardware->GetPlayoutDeviceName(i, found, guid) : hardware->GetRecordingDeviceName(i, found, guid);
            if (name == found)
                return i;
        }
        // Not -1 or -2, since a device module may accept those as choices, as EchoingDevices in
        // the echo test does.
        return -3;
    }
    // Plays and records on the devices listed under these names.
    void UseDevices(const std::string& recording, const std::string& playout)
    {
        // A failed ASSERT returns only from this helper; the calling test goes on, marked as
        // failed. A WAV device must be registered before this call to be found in the list.
        ASSERT_EQ(hardware->SetRecordingDevice(Device(false, recording)), 0) << recording;
        ASSERT_EQ(hardware->SetPlayoutDevice(Device(true, playout)), 0) << playout;
    }

    // A channel sending `codecName` to 127.0.0.1:`destination` (0: no
    // destination) and receiving on a free port of 127.0.0.1 (LocalPort).
    int Channel(const char* codecName = "PCMU", int destination = 0)
    {
        const int channel = base->CreateChannel();
        EXPECT_GE(channel, 0);
        EXPECT_EQ(base->SetLocalReceiver(channel, 0, qvoe::kVoEDefault, "127.0.0.1"), 0) << base->LastError();
        qvoe::CodecInst inst = Codec(codecName);
        EXPECT_EQ(codec->SetSendCodec(channel, inst), 0) << base->LastError();
        if (destination) {
            EXPECT_EQ(base->SetSendDestination(channel, destination, "127.0.0.1"), 0) << base->LastError();
        }
        return channel;
    }
    int LocalPort(int channel)
    {
        int port = 0, rtcp = 0;
        base->GetLocalReceiver(channel, port, rtcp, nullptr);
        return port;
    }
    int LocalRtcpPort(int channel)
    {
        // SetLocalReceiver can set the RTCP port apart from the RTP port, so it is read back and
        // not computed.
        int port = 0, rtcp = 0;
        base->GetLocalReceiver(channel, port, rtcp, nullptr);
        return rtcp;
    }
    // The last table row with this name (for G.729: the 20 ms one).
    qvoe::CodecInst Codec(const char* name)
    {
        qvoe::CodecInst found{};
        for (int i = 0; i < codec->NumOfCodecs(); ++i) {
            qvoe::CodecInst row{};
            codec->GetCodec(i, row);
            // Ignores case. With no match the result stays zeroed, and Channel would pass that to
            // SetSendCodec.
            if (strcasecmp(row.plname, name) == 0)
                found = row;
        }
        return found;
    }
    // The cast is unchecked and relies on Create returning a VoiceEngineImpl. Tests use it to
    // reach a channel's receive statistics through Find.
    qvoe::VoiceEngineImpl& Impl() { return *static_cast<qvoe::VoiceEngineImpl*>(engine); }

    // The destructor releases these, so a test uses them but must not release them itself.
    qvoe::VoiceEngine* engine = nullptr;
    qvoe::VoEBase* base = nullptr;
    qvoe::VoECodec* codec = nullptr;
    qvoe::VoEDtmf* dtmf = nullptr;
    qvoe::VoEFile* file = nullptr;
    qvoe::VoEHardware* hardware = nullptr;
    qvoe::VoENetwork* network = nullptr;
    qvoe::VoEVolumeControl* volume = nullptr;
    qvoe::VoEEncryption* encryption = nullptr;
    qvoe::VoERTP_RTCP* rtcp = nullptr;
    qvoe::VoECallReport* report = nullptr;
    qvoe::VoEAudioProcessing* processing = nullptr;
};

} // namespace enginetest
