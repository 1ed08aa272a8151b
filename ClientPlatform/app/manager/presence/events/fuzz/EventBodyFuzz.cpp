// libFuzzer target for the readers of SIP event bodies. The first byte
// chooses the reader, the rest is the body, one character per byte:
//   0 contact-centre information (read, cloned, its client part written and
//     read back to the same bytes), 1 feature status, 2 client-configuration
//     profile, 3 watcher information (read, the approving document built and
//     read again), 4 rich presence (read as a list, then selected and
//     built, then into slots).
// Any input must read without a crash or hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/xml/Markup.h"
#include "manager/presence/events/CCInfoEvent.h"
#include "manager/presence/events/FeatureStatusEvent.h"
#include "manager/presence/events/KFWProfileEvent.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "manager/presence/events/WatcherInfoEvent.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "event_body_fuzz: %s\n", what);
        std::abort();
    }
}

Utils::CStringW WrittenClientPart(const SipEvents::CClientPublish& publish)
{
    XML::CMarkup xml;
    xml.AddElem(L"clientPublish");
    xml.IntoElem();
    publish.WriteClientPublish(xml);
    return xml.GetDoc();
}

void ContactCentre(const Utils::CStringW& body)
{
    SipEvents::CCCInfoEvent info;
    Check(info.parseXML(body), "the contact-centre reader refused a body");
    std::unique_ptr<SipEvents::CCCInfoEvent> copy = info.Clone();
    const Utils::CStringW written = WrittenClientPart(copy->clientPublish);
    XML::CMarkup xml;
    Check(xml.SetDoc(written) && xml.FindElem(), "a written client part does not read");
    SipEvents::CClientPublish reread;
    reread.ReadClientPublish(xml);
    Check(WrittenClientPart(reread) == written, "a client part read back writes other bytes");
}

void WatcherInfo(const Utils::CStringW& body)
{
    SipEvents::CWatcherInfoEvent info;
    if (!info.parseXML(body))
        return;
    const Utils::CStringW built = info.build();
    SipEvents::CWatcherInfoEvent reread;
    Check(reread.parseXML(built), "a built watcher-information document does not read");
}

void RichPresence(const Utils::CStringW& body)
{
    SipEvents::CRichPresenceEvent presence;
    presence.ParseRlmi(body);
    if (presence.parseXML(body))
        presence.build();
    presence.ParseSlots(body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::wstring text(data + 1, data + size);
    const Utils::CStringW body(text.c_str());
    switch (data[0] % 5) {
    case 0:
        ContactCentre(body);
        break;
    case 1:
        SipEvents::CQeltoFeatureStatusEvent().parseXML(body);
        break;
    case 2:
        SipEvents::CKFWProfileEvent().parseXML(body);
        break;
    case 3:
        WatcherInfo(body);
        break;
    default:
        RichPresence(body);
        break;
    }
    return 0;
}
