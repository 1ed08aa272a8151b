/*
 * Carries a CSdp to text and back by way of a SessionDescription held in a temporary RStoreBase.
 * Each call makes its own store and frees it before returning, so calls share no description.
 */
#include "sip/testing/SdpText.h"

#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/MessageText.h"

namespace com { namespace qelto { namespace sip { namespace sdptext {

std::string Build(ZHSIP::CSdp& sdp) {
    RStoreBase* store = RStoreBase::Create(256);
    SessionDescription* description = SessionDescription::Create(store);
    std::string text;
    // The text is written while the store still exists; any result but 1 leaves it empty.
    if (sdp.BuildSessionDescription(description) == 1)
        text = writeText([&](Builder& b) { description->Build(b); });
    store->Free();
    return text;
}

int Parse(ZHSIP::CSdp& sdp, const std::string& text, int32_t mode) {
    RStoreBase* store = RStoreBase::Create(256);
    SessionDescription* description = SessionDescription::Create(store);
    Parser parser(text.data(), static_cast<int32_t>(text.size()));
    int result = -1;
    // The CSdp is cleared only once the stack has read the text, so unreadable text leaves its old
    // content and mode in place.
    if (description->Parse(parser, -1) == 1) {
        sdp.Clear();
        sdp.SetNegotiationMode(mode);
        result = sdp.ParseSessionDescription(description);
    }
    store->Free();
    return result;
}

}}}} // namespace com::qelto::sip::sdptext
