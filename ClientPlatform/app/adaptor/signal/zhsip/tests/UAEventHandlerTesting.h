#pragma once
// Test kit of the UA event handler's tests: an observer that keeps a clone of
// every signal event handed to it, a line manager that records the handler's
// calls into the user agent and answers them from the test's data, an
// adaptor helper with a settable registration state, and a fixture that
// wires a handler (signaling manager 7) to the three.
#include "adaptor/signal/zhsip/UAAdaptorHelper.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "adaptor/signal/zhsip/UAEventHandlerObserver.h"
#include "message/SignalBaseEvent.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/LMAttachment.h"
#include "sipua/support/ResultCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CRecordingEventObserver : public IUAEventHandlerObserver {
public:
    void OnSipSignalEvent(Msg::CSignalBaseEvent& event) override
    {
        events.emplace_back(static_cast<Msg::CBaseMessage*>(event.Clone()));
    }
    void OnRawSipMessageSent(const char*, int32_t, const char*, uint16_t) override {}
    void OnRawSipMessageReceived(const char*, int32_t, const char*, uint16_t) override {}
    ISipSignalObserver* GetSignalObserver() override { return nullptr; }

    // The only event handed over, as its class; null (and a test failure)
    // when there is not exactly one or it is of another class.
    template <class Event>
    Event* Single() const
    {
        EXPECT_EQ(events.size(), 1u);
        if (events.size() != 1)
            return nullptr;
        auto* event = dynamic_cast<Event*>(events.front().get());
        EXPECT_NE(event, nullptr);
        return event;
    }

    std::vector<std::unique_ptr<Msg::CBaseMessage>> events;
};

class CRecordingLineManager : public IUAEventLineCalls {
public:
    // One call into the user agent: its name, line and arguments.
    struct SCall {
        std::string name;
        std::string lineSetName;
        int32_t lineNumber;
        int32_t value;    // status, media index, media retrieval or option
        std::string text; // reason or attachment id
        int32_t index;    // user agent instance
    };

    static constexpr uint32_t kFailure = ZHSIP::MakeFailureCode(8, 0, 3);

    uint32_t LineGetAttachment(const char* lineSetName, int32_t lineNumber, const char* attachmentId,
                               ZHSIP::sLMAttachment* attachment, int32_t index) override
    {
        calls.push_back(
            {"LineGetAttachment", Text(lineSetName), lineNumber, attachment->size, Text(attachmentId), index});
        const auto found = attachments.find(Text(attachmentId));
        if (found == attachments.end())
            return kFailure;
        const std::string& body = found->second;
        if (static_cast<int32_t>(body.size()) > attachment->size)
            return kFailure;
        std::memcpy(attachment->data, body.data(), body.size());
        attachment->size = static_cast<int32_t>(body.size());
        return ZHSIP::kSuccessCode;
    }

    uint32_t LineGetMediaConnection(const char* lineSetName, int32_t lineNumber, int32_t mediaIndex,
                                    ZHSIP::sLMMediaConnection* connection, int32_t mediaRetrieval,
                                    int32_t index) override
    {
        calls.push_back({"LineGetMediaConnection", Text(lineSetName), lineNumber, mediaIndex,
                         std::to_string(mediaRetrieval), index});
        return fillMedia ? fillMedia(mediaIndex, *connection) : kFailure;
    }

    uint32_t LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineNumber, int32_t mediaRetrieval,
                                          ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index) override
    {
        calls.push_back({"LineGetSessionBandwidthAttrs", Text(lineSetName), lineNumber, mediaRetrieval, "", index});
        if (bandwidthResult != ZHSIP::kSuccessCode)
            return bandwidthResult;
        for (const std::wstring& line : bandwidthLines)
            attributes->Append(new Utils::CStringW(line.c_str()));
        return ZHSIP::kSuccessCode;
    }

    uint32_t LineDeny(const char* lineSetName, int32_t lineNumber, int32_t status, const char* reason,
                      int32_t index) override
    {
        calls.push_back({"LineDeny", Text(lineSetName), lineNumber, status, Text(reason), index});
        return ZHSIP::kSuccessCode;
    }

    void LineIMSessionAccept(const char* lineSetName, int32_t lineNumber, int32_t index) override
    {
        calls.push_back({"LineIMSessionAccept", Text(lineSetName), lineNumber, 0, "", index});
    }

    uint32_t LineHangup(const char* lineSetName, int32_t lineNumber, int32_t option, int32_t index) override
    {
        calls.push_back({"LineHangup", Text(lineSetName), lineNumber, option, "", index});
        return ZHSIP::kSuccessCode;
    }

    // The names of the calls, in order.
    std::vector<std::string> CallNames() const
    {
        std::vector<std::string> names;
        for (const SCall& call : calls)
            names.push_back(call.name);
        return names;
    }

    std::vector<SCall> calls;
    // Attachment bodies by id; an id not listed fails.
    std::map<std::string, std::string> attachments;
    // Fills the media record of an index; unset, every fetch fails.
    std::function<uint32_t(int32_t, ZHSIP::sLMMediaConnection&)> fillMedia;
    uint32_t bandwidthResult = ZHSIP::kSuccessCode;
    std::vector<std::wstring> bandwidthLines;

private:
    static std::string Text(const char* text) { return text != nullptr ? text : ""; }
};

class CFakeUAAdaptorHelper : public IUAAdaptorHelper {
public:
    CUserRecord* GetUserRecord() override { return nullptr; }
    int32_t GetRegistrationState() override { return registrationState; }
    IUAEventHandlerObserver* GetEventHandlerObserver() override { return nullptr; }

    int32_t registrationState = 5;
};

class UAEventHandlerFixture : public ::testing::Test {
protected:
    static constexpr int32_t kSignalingManagerId = 7;
    static constexpr int32_t kEventType = 3002;

    // Hands the event to the handler, its payload with its terminating NUL.
    int32_t Handle(const char* eventName, const std::string& payload)
    {
        return handler.HandleEvent(eventName, kEventType, payload.c_str(), static_cast<int32_t>(payload.size() + 1));
    }

    CRecordingEventObserver observer;
    CRecordingLineManager lineManager;
    CFakeUAAdaptorHelper adaptorHelper;
    CUAEventHandler handler{&observer, &adaptorHelper, kSignalingManagerId, &lineManager};
};
