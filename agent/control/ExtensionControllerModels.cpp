// The desk-phone models whose shared control the station supports.
#include "agent/control/ExtensionController.h"

#include <QStringList>

bool CExtensionController::isSupportedDeskPhoneModel(const QString& model)
{
    static const QStringList kModels = {"QD9608", "QD9611", "QD9621", "QD9641", "QD9608G", "QD9611G", "QD9641G"};
    return kModels.contains(model, Qt::CaseSensitive);
}
