#pragma once
// Records the stack's log lines for the length of a test, in debug mode.
#include "sip/core/SipLog.h"

#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {

class LogCapture {
public:
    struct Line {
        LOG_LEVEL level;
        std::string where;
        std::string what;
    };

    LogCapture() : mSavedLog(Log), mSavedDebug(LogMDebug) {
        lines().clear();
        Log = &record;
        LogMDebug = &mDebugWord;
    }
    ~LogCapture() {
        Log = mSavedLog;
        LogMDebug = mSavedDebug;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether a "Missing" report with this text was made at this level.
    bool hasMissing(const std::string& what, LOG_LEVEL level = LOG_LEVEL_ERROR) const {
        for (const Line& line : lines()) {
            if (line.where == "Missing" && line.what == what && line.level == level)
                return true;
        }
        return false;
    }
    // Whether a line with this place and text was logged at this level.
    bool has(const std::string& where, const std::string& what, LOG_LEVEL level) const {
        for (const Line& line : lines()) {
            if (line.where == where && line.what == what && line.level == level)
                return true;
        }
        return false;
    }
    // Whether any line was logged at this place and level.
    bool hasWhere(const std::string& where, LOG_LEVEL level) const {
        for (const Line& line : lines()) {
            if (line.where == where && line.level == level)
                return true;
        }
        return false;
    }
    // Whether any line's place or text contains `text`.
    bool mentions(const std::string& text) const {
        for (const Line& line : lines()) {
            if (line.where.find(text) != std::string::npos || line.what.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    size_t missingCount() const {
        size_t n = 0;
        for (const Line& line : lines())
            n += line.where == "Missing";
        return n;
    }
    void clear() { lines().clear(); }
    const std::vector<Line>& all() const { return lines(); }

private:
    static std::vector<Line>& lines() {
        static std::vector<Line> recorded;
        return recorded;
    }
    static void record(LOG_LEVEL level, const char* where, const char* what) {
        lines().push_back({level, where == nullptr ? "" : where, what == nullptr ? "" : what});
    }

    LogFunction mSavedLog;
    uint32_t* mSavedDebug;
    uint32_t mDebugWord = 1;
};

}}} // namespace com::qelto::sip
