#include "adaptor/xmpp/ParserGate.h"

#include <cstring>
#include <dlfcn.h>
#include <expat.h>

namespace Strophe {
namespace {

thread_local IInboundGate* t_gate = nullptr;
// Set while the gate's own parse runs: a parse inside it is someone else's.
thread_local bool t_parsing = false;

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
    const enum XML_Status status = ExpatParse(parser, data, length, isFinal);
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

} // extern "C"
