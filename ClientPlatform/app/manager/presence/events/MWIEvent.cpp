// SipEvents::CMWIEvent: reads the lower-cased body by plain text searches,
// as the header names and values may come in any case.
#include "manager/presence/events/MWIEvent.h"

#include <vector>

namespace SipEvents {
namespace {

constexpr const wchar_t* kMessageAccount = L"message-account: ";

// The pieces of the text between ";" separators; empty pieces are dropped.
std::vector<Utils::CStringW> SplitAtSemicolons(const Utils::CStringW& text)
{
    std::vector<Utils::CStringW> pieces;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L';', start);
        if (end < 0)
            end = text.GetLength();
        if (end > start)
            pieces.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The text after the first scheme text, trimmed of characters below 33.
Utils::CStringW AfterScheme(const Utils::CStringW& piece, const wchar_t* scheme)
{
    Utils::CStringW address = piece.SubstringAfter(scheme);
    return address.Trim();
}

} // namespace

bool CMWIEvent::parseXML(const Utils::CStringW& body)
{
    Utils::CStringW text = body;
    text.MakeLower();
    if (!text.Contains(L"messages-waiting")) {
        SetError(L"Messages-Waiting not found in: %ls", text.GetString());
        return false;
    }
    if (text.Contains(L"yes"))
        m_messagesWaiting = MW_YES;
    else if (text.Contains(L"no"))
        m_messagesWaiting = MW_NO;
    else
        m_messagesWaiting = MW_NOT_STATED;

    const int account = text.Find(kMessageAccount);
    if (account < 0)
        return true;
    std::vector<Utils::CStringW> pieces =
        SplitAtSemicolons(text.Mid(account + Utils::CStringW(kMessageAccount).GetLength()));
    Utils::CStringW extension;
    for (Utils::CStringW& piece : pieces) {
        if (piece.Contains(L"sip:"))
            piece = AfterScheme(piece, L"sip:");
        else if (piece.Contains(L"sips:"))
            piece = AfterScheme(piece, L"sips:");
        else if (piece.Contains(L"qoext="))
            extension = piece.ExtractDigits();
    }
    if (pieces.empty())
        return true;
    m_accountAddress = pieces.front();
    if (!extension.IsEmpty()) {
        m_account = extension;
    } else if (m_accountAddress.Find(L'@') >= 0) {
        m_account = m_accountAddress.Left(m_accountAddress.Find(L'@'));
        m_account.Trim();
    } else {
        m_account = m_accountAddress;
    }
    return true;
}

} // namespace SipEvents
