/*
 * Writes the XMPP traffic to a file through CFileLogger. Start names the file, sets the old one
 * aside and opens the new one; until then Write drops its lines. Each text passes two maskings
 * before it reaches the logger.
 */
#include "adaptor/xmpp/im/XmppLog.h"

#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/TraceMasking.h"
#include "core/base/TextConversion.h"

#include <atomic>

namespace InstantMsg {

// For 5 this is (5242880 - 51200) / 1000 = 5191, times 4 = 20764; the division drops the remainder
// first. The 64-bit cast keeps settings of 2048 and more from overflowing.
int64_t CXmppLog::SizeLimit(int32_t maxSizeInMb)
{
    return 4 * ((static_cast<int64_t>(maxSizeInMb) * 1048576 - 51200) / 1000);
}

// Takes the password from the first complete element, then replaces it everywhere in the text.
Utils::CStringW CXmppLog::Masked(const Utils::CStringW& text)
{
    const int open = text.Find(L"<password>");
    if (open < 0)
        return text;
    const int start = open + 10;
    const int close = text.Find(L"</password>", start);
    if (close < 0)
        return text;
    const Utils::CStringW password = text.Mid(start, close - start);
    // An empty search text would never move the loop below forward.
    if (password.IsEmpty())
        return text;
    Utils::CStringW stars;
    for (int i = 0; i < password.GetLength(); ++i)
        stars += L"*";
    Utils::CStringW masked;
    for (int from = 0;;) {
        const int at = text.Find(password, from);
        if (at < 0) {
            masked += text.Mid(from);
            return masked;
        }
        masked += text.Mid(from, at - from);
        masked += stars;
        from = at + password.GetLength();
    }
}

bool CXmppLog::Start(const Utils::CStringW& folder, int32_t maxSizeInMb)
{
    Utils::CStringW path = folder;
    if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) != L'/' && path.GetAt(path.GetLength() - 1) != L'\\')
        path += L"/";
    path += L"XmppLog.txt";
    m_file.SetFile(path.GetString(), SizeLimit(maxSizeInMb), kFileCount);
    // Must precede Start, which opens the same path.
    m_file.MakeBackupCopy();
    return m_file.Start();
}

bool CXmppLog::Flush()
{
    const std::atomic<bool> stop{false};
    return m_file.Flush(stop);
}

void CXmppLog::Write(const wchar_t* format, const Utils::CStringA& text)
{
    if (!m_file.IsStarted())
        return;
    const Utils::CStringW line = Masked(Utils::MultiByteToWideString(Strophe::MaskCredentials(text)));
    Strophe::ImLog()->LogToAdaptor(Strophe::LOG_CAT_IM, &m_file, format, line.GetString());
}

} // namespace InstantMsg
