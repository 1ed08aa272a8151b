#include "agent/main/WinEventFilter.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "session/SessionEndNotifier.h"

WinEventFilter::WinEventFilter(platform::SessionEndNotifier* notifier)
{
    if (notifier)
        connect(notifier, &platform::SessionEndNotifier::endOfSessionQueried, this,
                &WinEventFilter::onEndOfSessionQueried);
}

bool WinEventFilter::nativeEventFilter(const QByteArray&, void*, long*)
{
    return false;
}

void WinEventFilter::onEndOfSessionQueried()
{
    CWEQAdaptor::Instance()->OpenConfirmQuitDialog(kEndOfSessionReason);
}
