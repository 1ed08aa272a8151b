#pragma once
// The parts of the server's URLs the adaptor works with: the origin (scheme,
// host and port) that a redirect must keep, the path of a folder URL, and
// the addresses of the server host, the only senders of notifications.
#include "core/base/StringW.h"

#include <string>
#include <vector>

namespace DAV {

// "scheme://host[:port]" of an absolute URL, lower-cased; empty for a text
// without "://".
Utils::CStringW UrlOrigin(const Utils::CStringW& url);
// The redirect target as an absolute URL: a Location that starts with "/"
// is taken on the origin of the URL it answered.
Utils::CStringW ResolveLocation(const Utils::CStringW& url, const Utils::CStringW& location);
// The text from the first "/" after the host to the end; false when the URL
// has no "://" or no "/" after the host.
bool UrlPath(const Utils::CStringW& url, Utils::CStringW& path);
// The IPv4 addresses (dotted text) of the server's host ("host",
// "host:port"); empty when it does not resolve.
std::vector<std::string> ResolveServerAddresses(const Utils::CStringW& server);

} // namespace DAV
