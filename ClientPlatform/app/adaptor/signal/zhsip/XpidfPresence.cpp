#include "adaptor/signal/zhsip/XpidfPresence.h"

#include "core/xml/Markup.h"

#include <atomic>
#include <cstdio>
#include <iterator>

namespace {

constexpr int32_t kLastAtomId = 100000;

std::atomic<int32_t> g_xpidfAtomId{0};

int32_t NextAtomId()
{
    int32_t current = g_xpidfAtomId.load();
    int32_t next = 0;
    do {
        next = current >= kLastAtomId ? 0 : current + 1;
    } while (!g_xpidfAtomId.compare_exchange_weak(current, next));
    return next;
}

} // namespace

Utils::CStringW BuildXpidfPresence(const SXpidfPresence& presence)
{
    wchar_t priority[32];
    std::swprintf(priority, std::size(priority), L"%7.6f", static_cast<double>(presence.priority));

    XML::CMarkup xml;
    xml.AddElem(L"presence");
    xml.IntoElem();
    xml.AddElem(L"presentity");
    xml.SetElemAttrib(L"uri", (Data::XpidfUri(presence.farEndUri) + L";method=SUBSCRIBE").GetString());
    xml.AddElem(L"atom");
    xml.SetElemAttrib(xml.GetMainPos(), L"id", NextAtomId());
    xml.IntoElem();
    xml.AddElem(L"address");
    xml.SetElemAttrib(L"uri", (Data::XpidfUri(presence.localUri) + L";user=ip").GetString());
    xml.SetElemAttrib(L"priority", priority);
    xml.IntoElem();
    xml.AddElem(L"status");
    xml.SetElemAttrib(L"status", presence.presenceState == 0 ? L"open" : L"closed");
    xml.AddElem(L"msnsubstatus");
    xml.SetElemAttrib(L"substatus", Data::XpidfSubstatus(presence.presenceState));
    return Utils::CStringW(L"<?xml version=\"1.0\"?>\n<!DOCTYPE presence\nPUBLIC \"-//IETF//DTD RFCxxxx XPIDF "
                           L"1.0//EN\" \"xpidf.dtd\">\n") +
           xml.GetDoc();
}
