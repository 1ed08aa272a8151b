#pragma once
// InstantMsg::CXmppLog: the file "XmppLog.txt" in the log-files folder, with
// every XMPP text sent and received ("SENT : ...", "RECVD : ..."). Before a
// line is written, the text of a "password" element is masked wherever it
// occurs in the line, and so is the content of SASL "auth" and "response".
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/log/FileLogger.h"

#include <cstdint>

namespace InstantMsg {

class CXmppLog {
public:
    static constexpr int kFileCount = 2;

    // The size limit of one file for LogFileMaxSizeInMb.
    static int64_t SizeLimit(int32_t maxSizeInMb);
    // The line as it is written: the password's every occurrence as as many "*".
    static Utils::CStringW Masked(const Utils::CStringW& text);

    // Sets the previous file aside and starts the log in the folder.
    bool Start(const Utils::CStringW& folder, int32_t maxSizeInMb);
    void Stop() { m_file.Stop(); }
    void Sent(const Utils::CStringA& text) { Write(L"SENT : %ls \n", text); }
    void Received(const Utils::CStringA& text) { Write(L"RECVD : %ls \n", text); }
    std::string GetPath() const { return m_file.GetPath(); }
    bool Flush();

private:
    void Write(const wchar_t* format, const Utils::CStringA& text);

    Utils::CFileLogger m_file;
};

} // namespace InstantMsg
