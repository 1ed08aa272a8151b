#pragma once
// The interface of a log output and the entry the logger hands to it.
//
// Outputs never write through the logger themselves: a failure of an output
// is reported on stderr, so that a broken output cannot feed lines back into
// itself.
#include <atomic>
#include <cstdint>
#include <string_view>

namespace Utils {

// One log line as the logger hands it to its outputs. The views are valid for
// the duration of the ILogAdaptor::Write call only.
struct CLogEntry {
    int level = 0;                  // 0 emergency ... 7 debug (other values from CLogger::Log)
    std::string_view levelTag;      // "EMG" ... "DBG", the number for other levels
    int category = 0;               // index into the logger's category table
    std::string_view categoryName;  // "NO CATEGORY" for index 0 or an unknown index
    std::string_view time;          // "yyyy-MM-dd hh:mm:ss.mmm" in the logger's time settings
    int64_t threadId = 0;           // OS id of the thread that wrote the line
    std::string_view message;       // UTF-8 text as written by the caller, line breaks inside it as "\r", "\n"
    std::string_view line;          // the complete line in the core's layout
    std::string_view localAddress;  // the station's address text, for remote outputs
};

class ILogAdaptor {
public:
    virtual ~ILogAdaptor() = default;

    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;

    // Takes one line; called under the logger's lock, so lines reach an output
    // in the order they were written.
    virtual void Write(const CLogEntry& entry) = 0;

    // Writes out what the output still buffers. Gives up early, returning
    // false, once `stop` is set. Outputs that do not buffer have nothing to do.
    virtual bool Flush(const std::atomic<bool>& stop)
    {
        (void)stop;
        return true;
    }
};

} // namespace Utils
