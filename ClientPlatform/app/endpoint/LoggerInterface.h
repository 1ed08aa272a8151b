#pragma once
// CLoggerInterface: the core's logger on the bus. Through it a component has
// a line written into the core's log at a level and category of its choice
// (Msg::CSendLogMessageRequest), and adds log categories of its own to the
// logger's category table (Msg::CAddLogCategoriesRequest). It observes the
// shared default listener for the logging category (40) and answers each
// request to its sender.
#include "core/base/Logger.h"
#include "manager/message/IMessageListenerObserver.h"

namespace Msg {
class CSendLogMessageRequest;
class CAddLogCategoriesRequest;
}

class CLoggerInterface : public IMessageListenerObserver {
public:
    // The process-wide object over the process-wide logger, created on first
    // call; ReleaseInstance deletes it (the endpoint does so once the default
    // listener has stopped).
    static CLoggerInterface* GetInstance();
    static void ReleaseInstance();

    // An object of its own over another logger (tests); the process uses
    // GetInstance().
    explicit CLoggerInterface(Utils::CLogger& logger) : m_logger(logger) {}
    // Stops observing the default listener; a call in progress is waited for.
    ~CLoggerInterface() override;
    CLoggerInterface(const CLoggerInterface&) = delete;
    CLoggerInterface& operator=(const CLoggerInterface&) = delete;

    // Observes the default listener for the logging category. Always true.
    bool Initialize();

    // Handles the two requests of the logging category; every other message
    // is ignored.
    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

private:
    void SendLogMessage(const Msg::CSendLogMessageRequest& request);
    void AddLogCategories(const Msg::CAddLogCategoriesRequest& request);

    Utils::CLogger& m_logger;
    bool m_observing = false;
};
