#pragma once
// QPR::CQPRSOAPBody: the body of one profile-manager SOAP operation, a
// request or an answer. It names the operation and writes and reads what
// goes inside the envelope's operation element; the SOAP interface puts it
// into the envelope and takes it out. A class that does not override one of
// the two body operations has an empty body in that direction.
#include "core/base/StringW.h"

namespace XML {
class CMarkup;
}

namespace QPR {

class CQPRSOAPBody {
public:
    virtual ~CQPRSOAPBody() = default;

    // The operation name ("addContact"); empty for most answers.
    const Utils::CStringW& GetName() const { return m_name; }

    // Adds the body's elements inside the operation element, which is the
    // parent of the document's position; where it leaves the position is
    // of no concern to the caller.
    virtual void SerializeBody(XML::CMarkup& /*xml*/) const {}
    // Reads the body with the operation element as the parent of the
    // position. Never fails: what is missing keeps its default.
    virtual void DeserializeBody(XML::CMarkup& /*xml*/) {}

protected:
    explicit CQPRSOAPBody(const wchar_t* name) : m_name(name) {}
    CQPRSOAPBody(const CQPRSOAPBody&) = default;
    CQPRSOAPBody& operator=(const CQPRSOAPBody&) = default;

private:
    Utils::CStringW m_name;
};

} // namespace QPR
