/*
 * Turns a slash-separated subject text into an X.509 name in two passes. Split cuts the whole text
 * into type and value pairs, with ReadPart resolving the backslashes, so a malformed text is
 * refused before a name is allocated. extractSubject then adds the pairs in text order, which is
 * also their order in the name. The caller owns the result and frees it with X509_NAME_free.
 */
#include "security/digcert/SubjectText.h"

#include "security/digcert/DcLog.h"

#include <openssl/objects.h>
#include <openssl/x509.h>
#include <string>
#include <vector>

namespace {

struct Element {
    std::string type;
    std::string value;
};

// Reads up to the unescaped stop character or the end; *p is left on the
// stop character or the end. False when the text ends in a backslash.
bool ReadPart(const char*& p, char stop, std::string& out)
{
    for (; *p && *p != stop; ++p) {
        if (*p == '\\') {
            if (!p[1])
                return false;
            // Stepping onto the escaped character here hides it from the loop condition, so a\/b
            // is read as a/b and does not end at the slash.
            ++p;
        }
        out.push_back(*p);
    }
    return true;
}

bool Split(const char* text, std::vector<Element>& elements)
{
    const char* p = text + 1;  // after the leading slash
    for (int index = 0; *p; ++index) {
        Element element;
        if (!ReadPart(p, '=', element.type)) {
            dc_log(3, "Escape character at the end of subject string");
            return false;
        }
        // The text may not end before a value starts: "/CN" and "/CN=" fail here, while "/CN=/O=X"
        // passes with an empty CN that extractSubject skips.
        if (!*p || !p[1]) {
            dc_log(3, "End of string encountered while processing type ofsubject name element #%d", index);
            return false;
        }
        ++p;  // the '='
        // Only a slash ends a value, so an equals sign in it needs no backslash: "/CN=a=b" gives
        // the value a=b.
        if (!ReadPart(p, '/', element.value)) {
            dc_log(3, "Escape character at the end of Subject string");
            return false;
        }
        // A slash at the very end is accepted: "/CN=a/" gives one element.
        if (*p)
            ++p;  // the '/'
        elements.push_back(std::move(element));
    }
    return true;
}

} // namespace

X509_NAME* extractSubject(const char* text, unsigned long stringType)
{
    dc_log(9, "extractSubject:(%s, %lu) START", text ? text : "(null)", stringType);
    if (!text || !*text) {
        dc_log(5, "Invalid Subject");
        return nullptr;
    }
    if (*text != '/') {
        dc_log(3, "Invalid Subject format");
        return nullptr;
    }
    std::vector<Element> elements;
    if (!Split(text, elements))
        return nullptr;
    X509_NAME* name = X509_NAME_new();
    if (!name) {
        dc_log(1, "extractSubject:Memory allocation failure");
        return nullptr;
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        int nid = OBJ_txt2nid(element.type.c_str());
        if (nid == NID_undef) {
            dc_log(5, "Subject Attribute %s has no known NID, skipped", element.type.c_str());
            continue;
        }
        if (element.value.empty()) {
            dc_log(5, "No value provided for Subject Attribute %s, skipped", element.type.c_str());
            continue;
        }
        // Position -1 appends and set 0 starts a new RDN, so each pair becomes an RDN of its own.
        if (X509_NAME_add_entry_by_NID(name, nid, static_cast<int>(stringType),
                                       reinterpret_cast<const unsigned char*>(element.value.data()),
                                       static_cast<int>(element.value.size()), -1, 0) != 1) {
            dc_log(3, "Syntax error in subject #%zu", i);
            logOpenSSLErrors(3);
            X509_NAME_free(name);
            return nullptr;
        }
    }
    return name;
}
