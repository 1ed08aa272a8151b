#include "SkinIcons.h"

#include <unordered_map>

namespace QeltoWidgets {

const QIcon& SkinIcon(const QString& path)
{
    // Node-based: a returned reference stays valid as the map grows.
    static std::unordered_map<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.emplace(path, QIcon(path)).first;
    return it->second;
}

} // namespace QeltoWidgets
