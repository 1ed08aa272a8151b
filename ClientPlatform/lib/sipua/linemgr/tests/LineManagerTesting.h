#pragma once
// Helpers of the line manager's tests: settings given by parameter number,
// a line set that records what the manager hands it, and a manager that is
// running without a started transport (the line sets send through a
// recording server).
#include "sipua/linemgr/LineManager.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/tests/LineSetStandIns.h"
#include "sipua/lineset/tests/LineSetTesting.h"
#include "sipua/transport/UASettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace testing {

// Answers the values it holds; any other parameter cannot be read.
class CMapSettings : public IUASettings {
public:
    bool GetInt(int32_t parameter, int32_t& value) override
    {
        auto found = ints.find(parameter);
        if (found == ints.end())
            return false;
        value = found->second;
        return true;
    }
    bool GetText(int32_t parameter, std::string& value) override
    {
        auto found = texts.find(parameter);
        if (found == texts.end())
            return false;
        value = found->second;
        return true;
    }
    std::string GetUserAgent() override { return userAgent; }

    std::map<int32_t, int32_t> ints;
    std::map<int32_t, std::string> texts;
    std::string userAgent;
};

// Records the time-outs the manager delivers. A subscription's expiry also
// notes the line's correlated line at that moment, which shows whether a
// user call that waited for the token ran before it.
class CObservedLineSet : public CLineSet {
public:
    using CLineSet::CLineSet;

    struct SCall {
        std::string handler;
        int32_t lineId;
        std::string detail; // the method, or the maximum users of SubscribeExpired
        int32_t correlatedLineId = -1;
    };

    void SubscribeExpired(SLineTimer* timer, int32_t maxUsers) override
    {
        SessionCtxt* line = FindLine(timer->lineNumber);
        Record({"SubscribeExpired", timer->lineNumber, std::to_string(maxUsers),
                line != nullptr ? line->mCorrelatedLineID : -1});
    }
    void HandleRegisterTimeout(int32_t lineId, const char* method) override
    {
        Record({"HandleRegisterTimeout", lineId, method});
    }
    void ResponseTimeout(int32_t lineId, const char* method) override { Record({"ResponseTimeout", lineId, method}); }

    std::vector<SCall> Calls()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_calls;
    }

private:
    void Record(SCall call)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.push_back(std::move(call));
    }

    std::mutex m_lock;
    std::vector<SCall> m_calls;
};

// A running manager whose line sets are CObservedLineSet objects sending
// through a recording server, with settings and a signal bus of the test's.
struct SRunningLineManager {
    SRunningLineManager()
    {
        manager.SetSettings(settings);
        manager.SetSignalBus(signalBus);
        manager.UseSipServer(sipServer);
        manager.SetLineSetFactory([this](int32_t index) {
            auto* lineSet = new CObservedLineSet(index);
            created.push_back(lineSet);
            return lineSet;
        });
        manager.SetRunning();
    }

    // The line set made last, after a successful InitializeLineSet.
    CObservedLineSet* AddLineSet(const char* name, int32_t index = 0)
    {
        const uint32_t result =
            manager.InitializeLineSet("127.0.0.1", name, kTransportUdp, "agent", 10203, 0, 0, index, 5060);
        EXPECT_EQ(result, kSuccessCode) << name;
        return result == kSuccessCode ? created.back() : nullptr;
    }

    std::shared_ptr<CMapSettings> settings = std::make_shared<CMapSettings>();
    std::shared_ptr<CRecordingSignalBus> signalBus = std::make_shared<CRecordingSignalBus>();
    std::shared_ptr<CRecordingSipServer> sipServer = std::make_shared<CRecordingSipServer>();
    std::vector<CObservedLineSet*> created;
    // On the heap: the manager's locks then leave ThreadSanitizer's view
    // when it is freed, so a later test's locks at the same stack address
    // are not taken for them (std::mutex has no destroy call it would see).
    std::unique_ptr<CLineManager> owned = std::make_unique<CLineManager>();
    CLineManager& manager = *owned;
};

// Alice's and Bob's line sets on a running manager, both behind the proxy
// proxy.example.com (192.0.2.50).
class CAliceAndBobTest : public ::testing::Test {
public:
    static constexpr const char* kAlice = "sip:alice@example.com";
    static constexpr const char* kBob = "sip:bob@example.com";

protected:
    void SetUp() override
    {
        running.sipServer->names["proxy.example.com"] = {"192.0.2.50", 0};
        alice = running.AddLineSet(kAlice, 0);
        bob = running.AddLineSet(kBob, 0);
        ASSERT_NE(alice, nullptr);
        ASSERT_NE(bob, nullptr);
        ASSERT_EQ(manager.SetDefaultProxy(kAlice, "example.com", "proxy.example.com", 0), kSuccessCode);
        ASSERT_EQ(manager.SetDefaultProxy(kBob, "example.com", "proxy.example.com", 0), kSuccessCode);
    }

    SRunningLineManager running;
    CLineManager& manager = running.manager;
    CObservedLineSet* alice = nullptr;
    CObservedLineSet* bob = nullptr;
};

} // namespace testing
} // namespace ZHSIP
