#include "adaptor/data/qpr/AddressSplit.h"

#include "core/base/StringTokenizer.h"

namespace QPR {

void SplitAddressAndExtension(Utils::CStringW& address, Utils::CStringW& extension)
{
    extension.Empty();
    if (!address.Contains(L"qoext"))
        return;
    const Utils::CStringTokenizer parts(address, L";");
    for (int i = 0; i < parts.GetCount(); ++i) {
        const Utils::CStringW part = parts.GetToken(i);
        if (part.Contains(L"@"))
            address = part;
        else if (part.Contains(L"qoext="))
            extension = part.SubstringAfter(L"qoext=");
    }
}

} // namespace QPR
