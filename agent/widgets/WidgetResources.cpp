/*
 * Registers the compiled-in resources and joins two style sheets into one text. Of two equally
 * specific rules the later wins, so the order of the paths matters.
 */
#include "WidgetResources.h"

#include "agent/main/logger/WEQLogger.h"

#include <QFile>

// Q_INIT_RESOURCE must be used outside a namespace.
static void InitWidgetResourceFiles()
{
    // The linker may drop a static library's resource initialisers unless something refers to
    // them, as these calls do.
    Q_INIT_RESOURCE(widgets);
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(skinicons);
}

namespace QeltoWidgets {

void InitResources()
{
    InitWidgetResourceFiles();
}

QString StyleSheet()
{
    InitResources();
    QString sheet;
    for (const char* path : {kSkinIconsStyleSheetPath, kStyleSheetPath}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // Text already read from the first file is dropped too: callers get both sheets or
            // nothing.
            trc::CWEQLogger::Instance()->Log(__func__, 3, "The style sheet cannot be read");
            return {};
        }
        sheet += QString::fromUtf8(file.readAll());
    }
    return sheet;
}

} // namespace QeltoWidgets
