#pragma once
// Test helper: keeps every line the process-wide logger writes (all levels,
// all categories) while the object lives.
#include "core/base/LogAdaptor.h"
#include "core/base/Logger.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class LogCapture : public Utils::ILogAdaptor {
public:
    LogCapture()
    {
        Utils::CLogger* log = Utils::CLogger::GetInstance();
        log->SetLocalLogLevel(Utils::LOG_DEBUG);
        log->SetLocalLoggingEnabled(true);
        log->SetLogCategories(L"ALL");
        log->AddLogAdaptor(this, true);
    }
    ~LogCapture() override { Utils::CLogger::GetInstance()->RemoveLogAdaptor(this); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Start() override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    void Write(const Utils::CLogEntry& entry) override
    {
        std::lock_guard<std::mutex> lock(*m_mutex);
        m_text.append(entry.line.data(), entry.line.size());
        m_text.push_back('\n');
    }

    // Everything captured so far.
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(*m_mutex);
        return m_text;
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    // On the heap: a capture often lives on a test's stack, and a later
    // test's capture at the same address would otherwise look to
    // ThreadSanitizer like the same lock taken in another order.
    const std::unique_ptr<std::mutex> m_mutex = std::make_unique<std::mutex>();
    std::string m_text;
};
