// Operations on lists of SIP servers.
#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"

namespace Config {

// Defaults that were not given stay out of the text: "a" with given port 5070 and "b" with given
// transport TCP become "a:5070,b;transport=tcp".
Utils::CStringW SipConfigParametersToText(const Utils::CArray<CSipConfigParameter>& servers)
{
    Utils::CStringW text;
    for (unsigned i = 0; i < servers.GetCount(); ++i) {
        const CSipConfigParameter& server = *servers.GetAt(static_cast<int>(i));
        if (i > 0)
            text += L',';
        text += server.GetAddress();
        if (server.IsPortGiven())
            text += L":" + Utils::CStringW(server.GetPort());
        if (server.IsTransportGiven())
            text += L";transport=" + SipTransportToText(server.GetTransport());
    }
    return text;
}

// Keeps the first server of each address and the order of the rest. Port and transport are not
// compared, so "a:5070" after "a:5060" is removed.
void CConfigurationManager::RemoveDuplicateSipServers(Utils::CArray<CSipConfigParameter>& servers)
{
    for (int i = 1; i < static_cast<int>(servers.GetCount());) {
        bool duplicate = false;
        for (int earlier = 0; earlier < i && !duplicate; ++earlier)
            duplicate = servers.GetAt(earlier)->GetAddress() == servers.GetAt(i)->GetAddress();
        // After a removal the next server has moved to index i, so i must not advance.
        if (duplicate)
            servers.RemoveAt(i);
        else
            ++i;
    }
}

} // namespace Config
