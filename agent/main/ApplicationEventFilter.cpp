#include "agent/main/ApplicationEventFilter.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/SchemeCommands.h"

#include <QFileOpenEvent>

bool ApplicationEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString text = static_cast<QFileOpenEvent*>(event)->url().toString();
        if (!text.isEmpty()) {
            if (SchemeCommands::ISchemeCommandRef command = SchemeCommands::createCommandFromUrl(text))
                CWEQAdaptor::Instance()->onCommandReceived(command);
        }
    }
    return QObject::eventFilter(watched, event);
}
