#include "adaptor/xmpp/ParserGate.h"

#include "adaptor/xmpp/StanzaBuffer.h"

#include <cstring>
#include <dlfcn.h>
#include <expat.h>

namespace Strophe {
namespace {

thread_local IInboundGate* t_gate = nullptr;
// Set while the gate's own parse runs: a parse inside it is someone else's.
thread_local bool t_parsing = false;
// The parser of the gate's own parse.
thread_local XML_Parser t_parser = nullptr;

// Expat's own definition of the function, the next one after this program's
// (copied out of the symbol's address, which POSIX makes a function's).
template <class Function>
Function Expat(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    Function function = nullptr;
    static_assert(sizeof function == sizeof symbol, "a function's address fits an object's");
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

using ParseFunction = enum XML_Status (*)(XML_Parser, const char*, int, int);
using ResetFunction = XML_Bool (*)(XML_Parser, const XML_Char*);
using ElementFunction = void (*)(XML_Parser, XML_StartElementHandler, XML_EndElementHandler);
using TextFunction = void (*)(XML_Parser, XML_CharacterDataHandler);
using StopFunction = enum XML_Status (*)(XML_Parser, XML_Bool);

enum XML_Status ExpatParse(XML_Parser parser, const char* data, int length, int isFinal)
{
    static const ParseFunction parse = Expat<ParseFunction>("XML_Parse");
    return parse ? parse(parser, data, length, isFinal) : XML_STATUS_ERROR;
}

XML_Bool ExpatReset(XML_Parser parser, const XML_Char* encoding)
{
    static const ResetFunction reset = Expat<ResetFunction>("XML_ParserReset");
    return reset ? reset(parser, encoding) : XML_FALSE;
}

void ExpatSetElementHandler(XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end)
{
    static const ElementFunction set = Expat<ElementFunction>("XML_SetElementHandler");
    if (set)
        set(parser, start, end);
}

void ExpatSetTextHandler(XML_Parser parser, XML_CharacterDataHandler text)
{
    static const TextFunction set = Expat<TextFunction>("XML_SetCharacterDataHandler");
    if (set)
        set(parser, text);
}

void ExpatStop(XML_Parser parser)
{
    static const StopFunction stop = Expat<StopFunction>("XML_StopParser");
    if (stop && parser)
        stop(parser, XML_FALSE);
}

// A stanza past the stanza buffer's bounds: the parse stops there unless
// the gate drops it.
void Judge(IInboundGate* gate, CStanzaBuffer::etRefusal refusal)
{
    if (refusal != CStanzaBuffer::etRefusal::None && !gate->DropStanza(CStanzaBuffer::Describe(refusal)))
        ExpatStop(t_parser);
}

// The handlers put in the library's place are set on the scope's parser
// alone, which is parsed inside the scope alone.
void XMLCALL GatedStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    if (IInboundGate* gate = t_gate)
        Judge(gate, gate->InboundStanzas().OnStart(userData, name, attributes));
}

void XMLCALL GatedEnd(void* userData, const XML_Char* name)
{
    if (IInboundGate* gate = t_gate)
        gate->InboundStanzas().OnEnd(userData, name);
}

void XMLCALL GatedText(void* userData, const XML_Char* text, int length)
{
    if (IInboundGate* gate = t_gate)
        Judge(gate, gate->InboundStanzas().OnText(userData, text, length));
}

// The library sets its handlers inside the scope (not from inside a parse).
IInboundGate* SettingGate()
{
    return t_parsing ? nullptr : t_gate;
}

} // namespace

CParserGateScope::CParserGateScope(IInboundGate* gate) : m_previous(t_gate)
{
    t_gate = gate;
}

CParserGateScope::~CParserGateScope()
{
    t_gate = m_previous;
}

} // namespace Strophe

extern "C" {

enum XML_Status XMLCALL XML_Parse(XML_Parser parser, const char* data, int length, int isFinal)
{
    using namespace Strophe;
    IInboundGate* gate = t_gate;
    if (!gate || t_parsing)
        return ExpatParse(parser, data, length, isFinal);
    if (gate->InboundRefused())
        return XML_STATUS_OK;
    if (length > 0 && !gate->AdmitInbound(data, static_cast<size_t>(length)))
        return XML_STATUS_ERROR;
    t_parsing = true;
    t_parser = parser;
    const enum XML_Status status = ExpatParse(parser, data, length, isFinal);
    t_parser = nullptr;
    t_parsing = false;
    // Expat keeps what follows an error unparsed, growing without end.
    if (status == XML_STATUS_ERROR)
        gate->OnInboundMalformed();
    return status;
}

XML_Bool XMLCALL XML_ParserReset(XML_Parser parser, const XML_Char* encoding)
{
    using namespace Strophe;
    if (t_gate && !t_parsing)
        t_gate->OnInboundRestart();
    return ExpatReset(parser, encoding);
}

void XMLCALL XML_SetElementHandler(XML_Parser parser, XML_StartElementHandler start, XML_EndElementHandler end)
{
    using namespace Strophe;
    if (IInboundGate* gate = SettingGate()) {
        gate->InboundStanzas().SetElementHandlers(start, end);
        ExpatSetElementHandler(parser, &GatedStart, &GatedEnd);
        return;
    }
    ExpatSetElementHandler(parser, start, end);
}

void XMLCALL XML_SetCharacterDataHandler(XML_Parser parser, XML_CharacterDataHandler text)
{
    using namespace Strophe;
    if (IInboundGate* gate = SettingGate()) {
        gate->InboundStanzas().SetTextHandler(text);
        ExpatSetTextHandler(parser, &GatedText);
        return;
    }
    ExpatSetTextHandler(parser, text);
}

} // extern "C"
