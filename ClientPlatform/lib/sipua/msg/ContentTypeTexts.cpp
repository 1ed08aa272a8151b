/*
 * Turns a content-type number into its MIME text by position in one fixed table.
 */
#include "sipua/msg/ContentTypeTexts.h"

namespace ZHSIP {

namespace {

// The position is the number, so 6 gives "application/sdp"; an entry inserted in the middle would
// renumber those after it.
const char* const kContentTypes[kContentTypeCount] = {
    "UNKNOWN",
    "text/plain",
    "text/xml",
    "text/x-url",
    "text/html",
    "text/x-vcard",
    "application/sdp",
    "application/xml",
    "application/cpim-pidf+xml",
    "application/vivad",
    "application/xpidf+xml",
    "application/pidf+xml",
    "application/watcherinfo+xml",
    "application/reginfo+xml",
    "multipart/mixed",
    "message/sipfrag",
    "application/qelto-zq-feature-status+xml",
    "application/dialog-info+xml",
    "application/frolt+xml",
    "application/media_control+xml",
    "multipart/related",
    "application/rlmi+xml",
    "application/qelto-zq-cc-info+xml",
    "application/qelto-vyrn-control+xml",
};

} // namespace

// A number outside the table gives null, but 0 gives the text "UNKNOWN", which a null check lets
// through.
const char* ContentTypeText(int32_t index)
{
    return index >= 0 && index < kContentTypeCount ? kContentTypes[index] : nullptr;
}

} // namespace ZHSIP
