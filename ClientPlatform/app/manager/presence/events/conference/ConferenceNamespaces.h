#pragma once
// The namespaces of conference-information documents. Of the maker's
// schemas only the endings of their URIs are known to readers.
namespace SipEvents {

constexpr const wchar_t* kConferenceInfoNamespace = L"urn:ietf:params:xml:ns:conference-info";
constexpr const wchar_t* kXconConferenceInfoNamespace = L"urn:ietf:params:xml:ns:xcon-conference-info";
constexpr const wchar_t* kConferencesSchemaEnding = L"/zqr-provision/conferences.xsd";
constexpr const wchar_t* kDescriptionExtEnding = L"/zqr-provision.xsd";
constexpr const wchar_t* kServerExtEnding = L"/trqs.xsd";

// The URI the writer binds the description extension's prefix to, on the
// element that encloses the extension, so that a written document declares
// every prefix the extension uses.
constexpr const wchar_t* kDescriptionExtNamespace = L"http://www.qelto.com/kw/6.0.0.0.1/zqr-provision.xsd";

} // namespace SipEvents
