#pragma once
// Content types between their MIME names and the user agent's numbers: the
// INFO content codes of INFO bodies, and the list of "Accept" content types
// of an outgoing request, which the user agent joins into one "Accept"
// header. Content-type ids are indexes into the user agent's table of MIME
// names (ZHSIP::ContentTypeText: 0 "UNKNOWN" to 23).
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

// INFO content codes.
enum eInfoContentCode : int32_t {
    eINFO_CONTENT_OTHER = 1, // any other type; it has no name
    eINFO_CONTENT_MEDIA_CONTROL = 2,
    eINFO_CONTENT_FROLT = 3,
    eINFO_CONTENT_VIVAD = 4,
    eINFO_CONTENT_CCMP = 5,
    eINFO_CONTENT_DTMF_RELAY = 6,
};

// The name, trimmed of blanks and control characters, compared exactly:
// "application/media_control+xml" gives 2, "application/vivad" 4, anything
// else 1.
int32_t ContentTypeToCode(const char* mimeName);

// Codes 2 to 6 set the text to their MIME name and return 0; any other code
// returns 1 and leaves the text as it was.
int32_t ContentCodeToType(int32_t code, Utils::CStringA& mimeName);

// The "Accept" content types of an outgoing request: the ids in order, and
// the form handed to the user agent, a list of accept entries of kind 2
// (ZHSIP::sAcceptEntry) over one contiguous array.
class ContentTypeList {
public:
    ContentTypeList();
    ~ContentTypeList();
    ContentTypeList(const ContentTypeList&) = delete;
    ContentTypeList& operator=(const ContentTypeList&) = delete;

    // Appends the id and logs "Adding header value: '%s'." with its name.
    void Add(int32_t contentTypeId);
    // Rebuilds the user agent's form from the ids and returns it; null, with
    // a count of 0, for an empty list. Valid until the next Flatten or the
    // list's end.
    ZHSIP::CLinkedList* Flatten();
    int32_t GetFlattenedCount() const { return static_cast<int32_t>(m_entries.size()); }

    const Utils::CArray<int>& GetIds() const { return m_ids; }

private:
    Utils::CArray<int> m_ids;
    std::vector<ZHSIP::sAcceptEntry> m_entries;
    std::unique_ptr<ZHSIP::CLinkedList> m_flattened;
};
