#pragma once
// Log output onto a C stream (standard output by default); each line is
// flushed at once, so nothing stays buffered. Only lines up to its level
// are written (every line by default).
#include "core/base/LogAdaptor.h"

#include <atomic>
#include <cstdio>

namespace Utils {

class CStreamLogger : public ILogAdaptor {
public:
    // Level 7 writes every line, those above the level table included; a
    // lower one what EchoesOnConsole (core/base/ConsoleLevel.h) lets pass.
    explicit CStreamLogger(FILE* stream = stdout, int level = 7) : m_stream(stream), m_level(level) {}

    bool Start() override;
    void Stop() override;
    bool IsStarted() const override { return m_started.load(); }
    void Write(const CLogEntry& entry) override;

private:
    FILE* m_stream;
    const int m_level;
    std::atomic<bool> m_started{false};
};

} // namespace Utils
