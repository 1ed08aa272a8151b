// The connections' log texts.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/BaseMediaConnection.h"

namespace Utils {

namespace {

// The blocks below are debug lines only; their address and format texts are
// built only when such lines are written.
bool MediaDebugEnabled()
{
    return CLogger::GetInstance()->IsLogEnabled(LOG_CAT_MEDIA, LOG_DEBUG);
}

// The block that application and control connections write.
void LogPlainConnection(const CBaseMediaConnection& connection, const wchar_t* title)
{
    if (!MediaDebugEnabled())
        return;
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_MEDIA, L"%s Connection Info=\n{\n", title);
    log->LogDebug(LOG_CAT_MEDIA, L"\tremote address= %s.\n", connection.remoteAddress.ToString().GetString());
    log->LogDebug(LOG_CAT_MEDIA, L"\tlocal address= %s.\n", connection.localAddress.ToString().GetString());
    log->LogDebug(LOG_CAT_MEDIA, L"\tmedia type= %d.\n", connection.GetMediaType());
    log->LogDebug(LOG_CAT_MEDIA, L"\tstate= %s.\n", connection.state.ToString().GetString());
    log->LogDebug(LOG_CAT_MEDIA, L"\tprotocol= %d.\n", connection.protocol);
    log->LogDebug(LOG_CAT_MEDIA, L"\t}\n");
    log->LogDebug(LOG_CAT_MEDIA, L"}\n");
}

} // namespace

void CAudioConnection::Log() const
{
    if (!MediaDebugEnabled())
        return;
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_MEDIA,
                  L"CAudioConnection::Log Media connection info={\n\tremote address= %s.\n\tlocal "
                  L"address= %s.\n\tmedia type= %d.\n\tstate= %s\tprotocol= %d.\n\t}\n",
                  remoteAddress.ToString().GetString(), localAddress.ToString().GetString(), GetMediaType(),
                  state.ToString().GetString(), protocol);
    log->LogDebug(LOG_CAT_MEDIA, L"\tTransmit audio formats= {\n");
    txCapabilities.LogFormats();
    log->LogDebug(LOG_CAT_MEDIA, L"\tReceive audio formats= {\n");
    rxCapabilities.LogFormats();
}

void CVideoConnection::Log() const
{
    if (!MediaDebugEnabled())
        return;
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_MEDIA, L"Video Media connection info=\n{\n");
    log->LogDebug(LOG_CAT_MEDIA, L"\tremote address= %ls.\n", remoteAddress.ToString().GetString());
    log->LogDebug(LOG_CAT_MEDIA, L"\tlocal address= %ls.\n", localAddress.ToString().GetString());
    log->LogDebug(LOG_CAT_MEDIA, L"\tmedia type= %d.\n", GetMediaType());
    log->LogDebug(LOG_CAT_MEDIA, L"\tstate= %ls.\n", state.ToString().GetString());
    log->LogDebug(LOG_CAT_MEDIA, L"\tprotocol= %d.\n", protocol);
    log->LogDebug(LOG_CAT_MEDIA, L"\tvideo formats= {\n");
    txCapabilities.LogFormats();
    log->LogDebug(LOG_CAT_MEDIA, L"\t}\n");
    log->LogDebug(LOG_CAT_MEDIA, L"}\n");
}

void CApplicationConnection::Log() const
{
    LogPlainConnection(*this, L"Application");
}

void CControlConnection::Log() const
{
    LogPlainConnection(*this, L"Control");
}

} // namespace Utils
