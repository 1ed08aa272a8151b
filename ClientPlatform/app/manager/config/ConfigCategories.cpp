#include "manager/config/ConfigCategories.h"

#include <iterator>

namespace Config {

namespace {

// Parameters first to last, both included.
struct CMemberRange {
    int32_t first;
    int32_t last;
    int32_t category;
    bool immediate;
};

constexpr bool C = false;  // collected
constexpr bool I = true;   // immediate

constexpr CMemberRange kMembers[] = {
    {89, 89, 0, C},                                                    // audio alert mode
    {274, 274, 1, C}, {455, 460, 1, C},                                // logging
    {626, 626, 7, C},                                                  // button mappings
    {161, 166, 9, C}, {269, 270, 9, C}, {375, 376, 9, C},              // date and time
    {45, 45, 10, C}, {48, 50, 10, C}, {58, 59, 10, C}, {62, 62, 10, C}, {78, 78, 10, C},
    {105, 107, 10, C}, {150, 150, 10, C}, {211, 211, 10, C}, {286, 286, 10, C}, {384, 384, 10, C},
    {415, 418, 10, C}, {539, 543, 10, C}, {546, 546, 10, C}, {575, 580, 10, C}, {582, 582, 10, C},
    {586, 590, 10, C},                                                 // audio and video media
    {111, 112, 11, C},                                                 // redirect and agent tones
    {23, 24, 13, C}, {40, 42, 13, C}, {47, 47, 13, C}, {74, 74, 13, C}, {84, 88, 13, C},
    {96, 97, 13, C}, {101, 102, 13, C}, {148, 148, 13, C}, {155, 156, 13, C}, {167, 168, 13, C},
    {339, 339, 13, C}, {530, 530, 13, C}, {536, 538, 13, C}, {646, 647, 13, C}, {656, 656, 13, C},
    {51, 51, 13, I}, {77, 77, 13, I}, {79, 79, 13, I}, {99, 99, 13, I}, {103, 103, 13, I},
    {124, 125, 13, I}, {127, 127, 13, I}, {129, 129, 13, I}, {131, 138, 13, I}, {145, 145, 13, I},
    {149, 149, 13, I}, {153, 154, 13, I}, {159, 159, 13, I}, {311, 312, 13, I},  // user interface
    {22, 22, 14, C}, {82, 82, 14, C}, {327, 327, 14, C}, {346, 346, 14, C}, {483, 484, 14, C},
    {717, 717, 14, I},                                                 // applications
    {176, 176, 17, C}, {178, 183, 17, C}, {185, 186, 17, C}, {197, 199, 17, C}, {202, 210, 17, C},
    {212, 213, 17, C}, {215, 218, 17, C}, {239, 239, 17, C}, {241, 241, 17, C}, {243, 243, 17, C},
    {245, 245, 17, C}, {259, 259, 17, C}, {409, 409, 17, C}, {710, 711, 17, C},  // network
    {224, 228, 18, C},                                                 // port-based access control
    {410, 413, 19, I}, {661, 671, 19, I},                              // LLDP contents, servers in use
    {517, 517, 20, C},                                                 // always prompt
    {501, 502, 20, I}, {505, 513, 20, I}, {515, 516, 20, I}, {518, 518, 20, I}, {520, 520, 20, I},
    {640, 640, 20, I}, {642, 645, 20, I}, {673, 676, 20, I}, {678, 678, 20, I},  // accounts
    {632, 637, 21, I}, {639, 639, 21, I},                              // conference server
    {474, 475, 22, I}, {477, 477, 22, I}, {481, 482, 22, I},           // SIP user account
    {478, 478, 23, C},                                                 // administrator password
    {393, 393, 24, C}, {427, 427, 24, C},                              // SNMP
    {254, 254, 26, I}, {256, 257, 26, I}, {260, 260, 26, I}, {283, 284, 26, I}, {333, 333, 26, I},
    {369, 369, 26, I}, {371, 371, 26, I},                              // SIP servers
    {113, 115, 27, C},                                                 // handset equalization
    {184, 184, 30, I},                                                 // DHCP acknowledgement
    {234, 235, 31, I},                                                 // names to execute
    {658, 660, 32, I},                                                 // SSH
};

} // namespace

bool FindConfigCategory(int32_t number, CConfigCategory& category)
{
    for (const CMemberRange& range : kMembers) {
        if (number >= range.first && number <= range.last) {
            category.category = range.category;
            category.immediate = range.immediate;
            return true;
        }
    }
    return false;
}

} // namespace Config
