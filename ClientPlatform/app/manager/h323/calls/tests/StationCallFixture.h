#pragma once
// The station's call control over a real station model and DLTX processor,
// with the test kit's scripted call server as transport and channel: the
// station has call appearances a (index 7) and b (8), a "release" button
// (9) and a bridged appearance of 4711 (10); the core's answers and events
// are taken by a recording listener on the bus, and the conference
// sessions it builds record what they are asked.
#include "manager/h323/calls/StationCallControl.h"
#include "manager/h323/calls/tests/RecordingConferenceSessions.h"

#include "core/base/TextConversion.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/station/StationInfo.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/h323call/ScriptedCallServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace callstest {

enum : int { kButtonA = 7, kButtonB = 8, kReleaseButton = 9, kBridgedButton = 10 };

class CQuietThreadObserver : public Utils::IThreadObserver {
public:
    void OnThreadStarted(const Utils::CStringW&) override {}
    void OnThreadEnded(const Utils::CStringW&) override {}
};

class StationCallFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kWait{30000};
    static constexpr std::chrono::milliseconds kNoMore{300};

    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        m_configuration.SetLogDirectory(Utils::NarrowToWide(m_logs.Path().c_str()));
        Utils::CArray<int> categories;
        for (int category : {2, 7, 8, 17, 20})
            categories.Add(category);
        m_bus.SetCategories(categories);
        GetMessageManager()->AddMessageListener(&m_bus);
        m_station = std::make_unique<H323Control::CStationInfo>(m_configuration);
        for (const auto& button : {Button(7, 6), Button(8, 6), Button(9, 50), Button(10, 73, "4711")})
            ASSERT_TRUE(m_station->SaveButtonInfo(&button));
        H323Control::CStationCallLinks links;
        links.station = m_station.get();
        links.processor = &m_processor;
        links.channel = &m_server;
        links.config = &m_configuration;
        links.stateLock = &m_stateLock;
        links.conferenceSessions = &m_sessions;
        m_control = std::make_unique<H323Control::CStationCallControl>(links);
        ASSERT_TRUE(m_control->Controller().Initialize(&m_processor, &m_threads, &m_config, 0));
        ASSERT_TRUE(m_processor.Initialize(&m_server, &m_control->Controller()));
        m_control->Controller().SetRegistrationState(true);
    }
    void TearDown() override
    {
        m_server.Stop();
        m_processor.Stop();
        m_control.reset();
        GetMessageManager()->UnregisterListener(m_bus.GetListenerId());
    }

    static H323Control::SButtonInfo Button(uint16_t number, uint16_t type, const char* auxInfo = nullptr)
    {
        H323Control::SButtonInfo record;
        record.moduleCode = 1;
        record.number = number;
        record.buttonType = type;
        if (auxInfo) {
            record.flags |= H323Control::SButtonInfo::kAuxInfoPresent;
            record.auxInfo = auxInfo;
        }
        return record;
    }
    // Plays a script of the test kit's scripts folder.
    bool Play(const char* name)
    {
        return m_server.PlayFile(TestTree::SourcePath(std::string("testing/h323call/scripts/") + name));
    }
    template <class Request>
    void Deliver(Request& request)
    {
        request.senderId = m_bus.GetListenerId();
        request.clientId = 5;
        request.requestId = 42;
        m_control->Controller().OnMessageReceived(&request);
    }
    H323Control::CH323CallMgr& Calls() { return m_control->Controller().GetCallMgr(); }
    // The call on the button, read as the station's threads do.
    int CallOn(int button)
    {
        ZH_LOCK_SCOPE(m_stateLock);
        return m_station->GetButtonCall(button);
    }

    LogCapture m_log;
    TempDir m_logs;
    bustest::CRecordingListener m_bus;
    com::qelto::sip::ZHSyncLock m_stateLock;
    Config::CConfigurationManager m_configuration;
    H323::CH323Config m_config{m_configuration};
    CQuietThreadObserver m_threads;
    CRecordingConferenceSessions m_sessions;
    std::unique_ptr<H323Control::CStationInfo> m_station;
    H323Control::CDLTXMsgProcessor m_processor{m_stateLock};
    std::unique_ptr<H323Control::CStationCallControl> m_control;
    h323call::CScriptedCallServer m_server{[this](const h323call::Bytes& frame) {
        ZH_LOCK_SCOPE(m_stateLock);
        m_processor.ParseMsg(frame.data(), static_cast<int>(frame.size()));
    }};
};

} // namespace callstest
