#include "core/base/Array.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Utils {

void LogArrayGrownPastCount(int index, unsigned count)
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_CORE, L"CArray: index %d beyond count %u, one element appended\n", index,
                                     count);
}

} // namespace Utils
