#pragma once
// CASN1Logger: the H.323 protocol log, "H323ASN1.txt" in the log directory.
// The ASN.1 runtime hands it every PDU it codes, printed (PrintMessage), and
// the protocol stack its trace lines (StackTrace). Lines naming a RAS or
// call-signalling PDU get the local time in front. When the file grows past
// its size it is set aside as "H323ASN1_1.txt" (older ones move up, at most
// kFileCount files in all) and a new file begins.
//
// One process-wide instance; the write lock serialises writers from the
// protocol threads, the start lock starting and reopening.
#include "core/base/StringW.h"

namespace asn1per {
class World;
}

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace H323 {

class CASN1Logger {
public:
    static constexpr int kFileCount = 50;
    static constexpr size_t kMaxTextBytes = 5000;
    static constexpr const wchar_t* kFileName = L"H323ASN1.txt";

    CASN1Logger() = default;
    ~CASN1Logger();
    CASN1Logger(const CASN1Logger&) = delete;
    CASN1Logger& operator=(const CASN1Logger&) = delete;

    static CASN1Logger& Instance();
    // The size limit for a log size setting in MB: 0.144 of a hundredth of
    // what the setting leaves after 50 KB (150,921 bytes for 100 MB).
    static int64_t MaxSizeFor(int32_t logFileMaxSizeInMb);

    void SetFile(const std::string& path, int64_t maxSize);
    // Sets the previous file aside, as when the file is full.
    void MakeBackupCopy();
    bool Start();
    void Stop();
    bool IsOpen() const;

    // 0 when written, -1 while the file is not open.
    int PrintMessageV(const char* format, va_list arguments);
    void StackTraceV(int module, int line, const char* format, va_list arguments);
    void WriteLine(const std::string& line);

    // The print hooks of the ASN.1 runtime and the protocol stack, over the
    // process-wide instance.
    static int PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void StackTrace(int module, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

    static const char* ModuleName(int module);

    // While the process-wide log is open, the coder's PDUs are printed into
    // it; false (nothing set) while it is closed.
    static bool TraceInto(asn1per::World& world);

private:
    bool OpenLocked();
    void CloseLocked();
    // Closes a full file, sets it aside and opens a new one.
    void RotateIfFull();
    std::string NumberedPath(int n) const;

    mutable std::recursive_mutex m_writeLock;
    std::recursive_mutex m_startLock;
    std::string m_path;
    int64_t m_maxSize = 0;
    FILE* m_file = nullptr;
    bool m_started = false;
};

} // namespace H323
