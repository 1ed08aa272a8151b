#pragma once
// SipEvents::CRFC4575BaseDefinition: the base of every conference-information
// class, holding the namespace prefixes (each empty or ending in ":") that
// its reader and writer put in front of element names. Which prefix a child
// object receives from its parent is part of reading and writing.
#include "core/base/StringW.h"

namespace XML {
class CMarkup;
}

namespace SipEvents {

class CRFC4575BaseDefinition {
public:
    CRFC4575BaseDefinition() = default;
    CRFC4575BaseDefinition(const CRFC4575BaseDefinition&) = default;
    CRFC4575BaseDefinition& operator=(const CRFC4575BaseDefinition&) = default;
    virtual ~CRFC4575BaseDefinition() = default;

    Utils::CStringW conferenceInfoPrefix;    // the standard elements ("urn:ietf:params:xml:ns:conference-info")
    Utils::CStringW descriptionExtPrefix;    // the description extension ("/zqr-provision.xsd")
    Utils::CStringW conferencesSchemaPrefix; // carried only ("/zqr-provision/conferences.xsd")
    Utils::CStringW xconPrefix;              // "conference-password" ("urn:ietf:params:xml:ns:xcon-conference-info")
    Utils::CStringW serverExtPrefix;         // the extended features ("/trqs.xsd")
};

} // namespace SipEvents
