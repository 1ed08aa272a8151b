#include "adaptor/signal/zhsip/UAEventCallParts.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "message/SignalSessionEvent.h"
#include "message/URLData.h"
#include "sipua/events/LMEvent.h"
#include "sipua/support/Str.h"

bool HasSharedControlMarker(const ZHSIP::CStr& address)
{
    return CStrToWide(address.GetText()).Contains(L"qelto-shared-control");
}

void ReadFromAddress(const ZHSIP::CStr& value, Utils::CStringW& from, Utils::CStringW& fromDisplayText)
{
    Msg::CURLData address;
    if (!CUAEventHandler::GetAddress(value.GetText(), false, true, address))
        return;
    from = address.url;
    fromDisplayText = address.displayText;
}

void AddSessionMedia(CUAEventHandler& handler, const char* operation, const CLMEvent& record, const ZHSIP::CStr& media,
                     int32_t mediaRetrieval, bool logEstablished, Msg::CSignalSessionEvent& event)
{
    const char* lineSetName = record.lineSetName.GetText();
    event.sessionMaxBitRate = handler.GetRemoteSessionMaxBitRate(lineSetName, record.lineNumber, mediaRetrieval);
    CUAEventHandler::MediaRecords records;
    if (!handler.GetMedia(lineSetName, record.lineNumber, media.GetText(), records, mediaRetrieval))
        return;
    handler.AddMediaConnections(operation, records, event);
    if (!logEstablished)
        return;
    const Msg::CSignalSessionEvent::ConnectionList& connections = event.GetConnections();
    for (unsigned i = 0; i < connections.GetCount(); ++i) {
        const Utils::CBaseMediaConnection* connection = *connections.GetAt(static_cast<int>(i));
        Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs Call established to  %s\n", ".TEL", "CALL-601",
                               connection->remoteAddress.ToString().GetString());
    }
}
