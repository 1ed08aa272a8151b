#pragma once
// The logger's built-in categories by name: one LOG_CAT_<name> per line of
// LogCategories.def. Include this header only where a category is named, so
// that a new category recompiles those files alone; the logger itself takes
// the category as a plain index (Logger.h).
namespace Utils {

enum eLogCategory : int {
#define QELTO_LOG_CATEGORY(index, name) LOG_CAT_##name = (index),
#define QELTO_LOG_ALIAS(alias, name)
#include "core/base/LogCategories.def"
#undef QELTO_LOG_ALIAS
#undef QELTO_LOG_CATEGORY
};

} // namespace Utils
