// Fuzz target: a received DLTX buffer through the station-message frame
// parser, with every message it delivers dumped. The buffer is copied to
// its exact size so that a read past the frame is caught; the display keeps
// its screen from one input to the next, as on the station, and an input of
// odd size is shown through the Japanese character table.
#include "manager/h323/station/DLTXMsgProcessor.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Sink : H323Control::IDLTXTransport, H323Control::IDLTXMsgReceiver {
    void sendDLTXMessages(const uint8_t*, int) override {}
    void ProcessDLTXMsgReceived(H323Control::CDLTXMessage& message) override { (void)message.Dump(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static com::qelto::sip::ZHSyncLock stateLock;
    static Sink sink;
    static H323Control::CDLTXMsgProcessor* const processor = [] {
        auto* made = new H323Control::CDLTXMsgProcessor(stateLock);
        made->Initialize(&sink, &sink);
        return made;
    }();
    const auto frame = std::make_unique<uint8_t[]>(size);
    std::copy(data, data + size, frame.get());
    processor->Display().SetJapaneseFont(size % 2 == 1);
    ZH_LOCK_SCOPE(stateLock);
    processor->ParseMsg(size > 0 ? frame.get() : nullptr, static_cast<int>(size));
    return 0;
}
