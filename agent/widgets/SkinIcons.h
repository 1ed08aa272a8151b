// The skin's images as icons, each loaded once: every caller of one path
// shares one QIcon, whose engine renders each size once and keeps the
// pixmap, so that painting a view or a tray icon again reads and renders no
// SVG file. GUI thread only.
#pragma once

#include <QIcon>
#include <QString>

namespace QeltoWidgets {

// The icon of the image at the resource path (e.g.
// ":/Icons/Resources/skins/default/icons/history/missed.svg"); a null icon's
// image draws nothing, as QIcon(path) would.
const QIcon& SkinIcon(const QString& path);

} // namespace QeltoWidgets
