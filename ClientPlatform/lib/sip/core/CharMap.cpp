/*
 * Builds, at compile time, the table that isCharOf reads. buildCharMap tests each byte value
 * against the rows of kClasses, which give the letters-and-digits rule and the other characters of
 * a class, and then derives CM_NON_PHONE and CM_TEXT by exclusion. All 16 bits of the mask are
 * taken, so a further class needs a wider type in the table, the enum and isCharOf.
 */
#include "sip/core/CharMap.h"

#include <array>
#include <cstddef>

namespace com { namespace qelto { namespace sip {

namespace {

constexpr const char kAlphaNum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

struct ClassMembers {
    uint16_t mask;
    bool alphaNum;  // letters and digits belong to the class
    const char* others;
};

constexpr ClassMembers kClasses[] = {
    {CM_WORD, true, "\"!%'()*+-./:<>?[\\]_`{}~"},
    {CM_TOKEN, true, "!%'*+-._`~"},
    {CM_ALPHANUM, true, ""},
    {CM_URIC, true, "!$&'()*+,-./:;=?@_~"},
    {CM_PARAM, true, "!$%&'()*+-./:[]_`~"},
    {CM_HNV, true, "!$'()*+-./:?[]_~"},
    {CM_USERINFO, true, "!$&'()*+,-.:=@_~"},
    {CM_SCHEME, true, "+-."},
    {CM_USERINFO_SEMI, true, "!$&'()*+,-.:;=@_~"},
    {CM_USER, true, "!$&'()*+,-./;=?_~"},
    {CM_PASSWORD, true, "!$&'()*+,-.=_~"},
    {CM_SEPARATOR, false, "\t \"(),/:;<=>?@[\\]{}"},
    {CM_PHONE, false, "0123456789#()*-.ABCDPWabcdpw"},
    {CM_TOKEN2616, true, "!#$%&'*+-.^_`|~"},
};

constexpr bool contains(const char* text, int c) {
    // The loop ends before the terminating zero is compared, so byte 0 matches no class.
    for (const char* p = text; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) == c)
            return true;
    }
    return false;
}

constexpr std::array<uint16_t, 256> buildCharMap() {
    std::array<uint16_t, 256> map{};
    for (int c = 0; c < 256; ++c) {
        uint16_t bits = 0;
        for (const ClassMembers& members : kClasses) {
            if ((members.alphaNum && contains(kAlphaNum, c)) || contains(members.others, c))
                bits |= members.mask;
        }
        const bool printable = c > 32 && c < 127;
        // Must follow the loop, as it reads the finished CM_PHONE bit: 'E' gets CM_NON_PHONE, 'A'
        // does not, and '+' gets neither.
        if (printable && c != '+' && (bits & CM_PHONE) == 0)
            bits |= CM_NON_PHONE;
        if (printable && c != ')' && c != ',' && c != ';')
            bits |= CM_TEXT;
        map[static_cast<size_t>(c)] = bits;
    }
    return map;
}

} // namespace

// A constant expression, so the table is filled before any code runs.
const std::array<uint16_t, 256> CharMap = buildCharMap();

}}} // namespace com::qelto::sip
