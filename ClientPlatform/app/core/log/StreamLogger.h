#pragma once
// Log output onto a C stream (standard output by default); each line is
// flushed at once, so nothing stays buffered.
#include "core/base/LogAdaptor.h"

#include <cstdio>

namespace Utils {

class CStreamLogger : public ILogAdaptor {
public:
    explicit CStreamLogger(FILE* stream = stdout) : m_stream(stream) {}

    bool Start() override;
    void Stop() override;
    bool IsStarted() const override { return m_started.load(); }
    void Write(const CLogEntry& entry) override;

private:
    FILE* m_stream;
    std::atomic<bool> m_started{false};
};

} // namespace Utils
