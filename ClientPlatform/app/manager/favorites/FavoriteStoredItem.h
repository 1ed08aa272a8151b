#pragma once
// The stored item of one favorite in the Favorites parameter: the key
// "contact_<number index>", "feature_<location>" or
// "systemnumber_<location>", and the name (the number or handle, the
// feature name, "autodial" or "busy-indicator").
#include "core/data/FavoriteRecords.h"
#include "manager/config/IConfigurationManager.h"

namespace Favorite {

// The item of the favorite (name the key, location the name); false for a
// favorite with none of its three parts.
bool StoredItem(const CFavorite& favorite, Config::CResourceInfo& item);
// False when the favorite's item holds a "," or "=", so that it would not
// read back as it was written.
bool IsStorable(const CFavorite& favorite);

} // namespace Favorite
