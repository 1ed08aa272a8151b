/*
 * Turns a codec id into the text for the call logs with a single switch; it keeps no state, so
 * calls need no order or lock.
 */
#include "manager/media/CodecTypeText.h"

namespace Media {

Utils::CStringW CodecTypeToText(int32_t codecId)
{
    switch (codecId) {
    case 0:
        return L"No codec";
    case 1:
        return L"Non-standard codec";
    case 2:
        return L"G.711 A-law 64Kbps";
    case 3:
        return L"G.711 A-law 56Kbps";
    case 4:
        return L"G.711 U-law 64Kbps";
    case 5:
        return L"G.711 U-law 56Kbps";
    case 6:
        return L"G.722 64Kbps";
    case 7:
        return L"G.722 56Kbps";
    case 8:
        return L"G.722 48Kbps";
    case 9:
        return L"G.723_1";
    case 10:
        return L"G.728";
    case 11:
        return L"G.729";
    case 12:
        return L"G.729A";
    // The ids 13 to 21 have no text of their own, so 15, for example, gives "Not supported".
    case 22:
        return L"G.726 32Kbps";
    case 23:
        return L"DTMF";
    case 24:
        return L"G.722.2 (AMR-WB)";
    case 25:
        return L"iLBC";
    default:
        return L"Not supported";
    }
}

} // namespace Media
