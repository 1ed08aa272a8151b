// libFuzzer target for the conference-information reader and writer. The
// input is a "conference" event body, one character per byte. A body that
// reads is copied, written, and the written document read again: it must
// read, the copy must write the same document, and a document written from
// a written one must come out the same again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "manager/presence/events/conference/ConferenceEvent.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "conference_info_fuzz: %s\n", what);
        std::abort();
    }
}

Utils::CStringW Rewritten(const Utils::CStringW& document)
{
    SipEvents::CRFC4575ConferenceEvent body;
    Check(body.parseXML(document), "a written document does not read");
    return body.build();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text(data, data + size);
    SipEvents::CRFC4575ConferenceEvent body;
    if (!body.parseXML(Utils::CStringW(text.c_str())))
        return 0;
    SipEvents::CRFC4575ConferenceEvent copy;
    copy.GetConference() = body.GetConference();
    const Utils::CStringW written = body.build();
    Check(copy.build() == written, "a copy writes another document");
    const Utils::CStringW second = Rewritten(written);
    Check(Rewritten(second) == second, "a rewritten document changes again");
    return 0;
}
