// The name tables of the DLTX message dumps.
#include "manager/h323/station/DLTXMessage.h"

namespace H323Control {

// Looks the name up by position, counting from the first downlink type. The uplink types 0, 1, 2
// and 4 lie below that range, so they get the fallback text.
const wchar_t* GetDLTXMessageName(int type)
{
    // One entry for each type from 11 to 47, in order, including types that the enum does not
    // list. Type 15, for example, reads entry 4, "Lamp Update". An entry left out or added in the
    // middle would shift all names after it, which is why type 45 holds its place with a null.
    static const wchar_t* const kNames[] = {
        L"Destructive Reset",
        L"Activate Terminal",
        L"Deactivate Terminal",
        L"Disconnect",
        L"Lamp Update",
        L"Off-hook Alert",
        L"Ringer Update",
        L"Switch Hook Query",
        L"Ringing Application Test",
        L"Battery Feed Test",
        L"Power Feed Inquiry",
        L"Bad Scan Inquiry",
        L"IP Emergency Call Denied",
        L"Display Control",
        L"Enable Programming",
        L"Headset",
        L"Levels Inquiry",
        L"Load Primary Display Buffer",
        L"Personalized Ring Modification",
        L"Program Flags for Mu-law/A-law",
        L"Program Generic Options",
        L"Program Primary/Monitor/BIS Levels",
        L"Program Softkey Label",
        L"Program Button Label",
        L"Program Alternate Button Label",
        L"Nondestructive Identification Request",
        L"Service Link Down",
        L"Service Link Up",
        L"Tone Application and Removal",
        L"Transparent Display Control for Time/Date",
        L"TT Administration IChan Dialing",
        L"TT Administration SChan Dialing",
        L"Voice Path Activate/Deactivate",
        L"Switch Capabilities",
        nullptr, // 45
        L"Ringback Removed",
        L"Load Call Log Entry",
    };
    constexpr int kFirst = DLTX_DESTRUCTIVE_RESET;
    constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
    // The range is tested first, so the table is read only with a valid index. Type 45 passes it
    // at entry 34 and is caught by the null test.
    if (type < kFirst || type >= kFirst + kCount || kNames[type - kFirst] == nullptr)
        return L"UNKNOWN MSG\n";
    return kNames[type - kFirst];
}

const wchar_t* GetDLTXHookStateName(int state)
{
    switch (state) {
    case 1:
        return L"On Hook";
    case 2:
        return L"Off Hook";
    case 3:
        return L"Flash";
    case 4:
        return L"On Hook (Shared Control)";
    case 5:
        return L"Off Hook (Shared Control)";
    default:
        return L"Unknown";
    }
}

// -1 is the initial value of a message's module and reads "Undefined", which tells a field never
// set from a value outside the table.
const wchar_t* GetDLTXModuleName(int module)
{
    static const wchar_t* const kNames[] = {L"Terminal", L"Feature", L"Call Coverage", L"Display",
                                            L"Data",     L"BSX/BLF", L"Terminal (2)"};
    if (module == -1)
        return L"Undefined";
    // The limit 6 is the last index of kNames and must change with the table.
    return module >= 0 && module <= 6 ? kNames[module] : L"Unknown";
}

// The known states are not consecutive, so 1 or 4, for example, reads "Unknown".
const wchar_t* GetDLTXLampStateName(int state)
{
    switch (state) {
    case -1:
        return L"Undefined";
    case 0:
        return L"Off";
    case 2:
        return L"Wink";
    case 3:
        return L"Inverted Wink";
    case 8:
        return L"Flash";
    case 9:
        return L"Inverted Flash";
    case 10:
        return L"Flutter";
    case 13:
        return L"Broken Flutter";
    case 15:
        return L"Steady On";
    default:
        return L"Unknown";
    }
}

const wchar_t* GetDLTXLampColourName(int colour)
{
    switch (colour) {
    case -1:
        return L"Undefined";
    case 0:
        return L"Red";
    case 1:
        return L"Green";
    default:
        return L"Unknown";
    }
}

// Names more states than eRingerState lists; the gaps, such as 66 and 71, fall to "Unknown".
const wchar_t* GetDLTXRingerStateName(int state)
{
    switch (state) {
    case -1:
        return L"Undefined";
    case 64:
        return L"Off";
    case 65:
        return L"Manual Signal";
    case 68:
        return L"Attendant Incoming Call";
    case 69:
        return L"Attendant Timed Reminder";
    case 70:
        return L"Attendant Call Waiting";
    case 73:
        return L"Intercom";
    case 74:
        return L"Test (Single)";
    case 75:
        return L"Standard";
    case 76:
        return L"DID/Attendant";
    case 77:
        return L"Priority";
    case 78:
        return L"Ring Ping";
    case 79:
        return L"Test (Repetitive)";
    default:
        return L"Unknown";
    }
}

} // namespace H323Control
