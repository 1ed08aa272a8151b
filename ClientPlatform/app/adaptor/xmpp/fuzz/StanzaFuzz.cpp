// libFuzzer target for the XMPP stanza readers (see StanzaFuzzTarget.h).
#include "adaptor/xmpp/fuzz/StanzaFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return XmppStanzaFuzz::RunInput(data, size);
}
