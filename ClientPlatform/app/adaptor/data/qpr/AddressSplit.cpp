#include "adaptor/data/qpr/AddressSplit.h"

namespace QPR {

void SplitAddressAndExtension(Utils::CStringW& address, Utils::CStringW& extension)
{
    extension.Empty();
    if (!address.Contains(L"qoext"))
        return;
    const Utils::CStringW whole = address;
    int start = 0;
    while (start <= whole.GetLength()) {
        int end = whole.Find(L';', start);
        if (end < 0)
            end = whole.GetLength();
        const Utils::CStringW part = whole.Mid(start, end - start);
        if (part.Contains(L"@"))
            address = part;
        else if (part.Contains(L"qoext="))
            extension = part.SubstringAfter(L"qoext=");
        start = end + 1;
    }
}

} // namespace QPR
