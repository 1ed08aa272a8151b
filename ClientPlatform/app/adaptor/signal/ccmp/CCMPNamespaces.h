#pragma once
// The namespaces of CCMP messages and the prefixes requests bind them to.
// The conference server's own schemas live on its maker's namespace host.
#include "manager/presence/events/conference/ConferenceNamespaces.h"

namespace CCMP {

constexpr const wchar_t* kCcmpNamespace = L"urn:ietf:params:xml:ns:xcon:ccmp";
constexpr const wchar_t* kConferenceInfoNamespace = SipEvents::kConferenceInfoNamespace;
constexpr const wchar_t* kXconNamespace = SipEvents::kXconConferenceInfoNamespace;
constexpr const wchar_t* kZqrConferencesNamespace = L"http://www.qelto.com/kw/6.0.0.0.1/zqr-provision/conferences.xsd";
constexpr const wchar_t* kZqrProvisionNamespace = SipEvents::kDescriptionExtNamespace;
constexpr const wchar_t* kTrqsNamespace = L"http://www.qelto.com/trqs/1.0/trqs.xsd";
constexpr const wchar_t* kSchemaInstanceNamespace = L"http://www.w3.org/2001/XMLSchema-instance";

// The prefixes of requests, each with its ":".
constexpr const wchar_t* kCcmpPrefix = L"ccmp:";
constexpr const wchar_t* kInfoPrefix = L"info:";
constexpr const wchar_t* kXconPrefix = L"xcon:";
constexpr const wchar_t* kZqrConferencesPrefix = L"zqr_conferences:";
constexpr const wchar_t* kZqrProvisionPrefix = L"zqr_provision:";
constexpr const wchar_t* kTrqsPrefix = L"trqs:";

} // namespace CCMP
