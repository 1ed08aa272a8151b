/*
 * Gives a request's log text and empties a response for reuse; Reset leaves m_nMaxDownloadSize
 * alone, so the caller's limit still holds for the next transfer.
 */
#include "adaptor/http/httpcurl/HTTPMessage.h"

Utils::CStringW CHTTPRequest::GetLogText() const
{
    Utils::CStringW text = m_sAction;
    const Utils::CStringW headers = m_headerInfo.GetLogText();
    if (!headers.IsEmpty()) {
        text += L"\r\n";
        text += headers;
    }
    return text;
}

void CHTTPResponse::Reset()
{
    m_rawBody.Free();
    m_sAction.Empty();
    m_sData.Empty();
    m_headerInfo.Clear();
    m_bBeyondMaxDownloadSize = false;
    m_peerCertificateDer.clear();
    m_nPeerVerifyError = 0;
}
