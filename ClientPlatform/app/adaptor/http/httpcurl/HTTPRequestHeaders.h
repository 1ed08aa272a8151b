#pragma once
// The header lines a request sends, in order: every request header as
// "Name: value" in list order; "If-None-Match: <ETag>" when the request has
// an ETag; then "Pragma: no-cache", "Cache-Control: no-cache" and
// "Expires: 0", each unless the request already has a header of that name
// (any case). A header whose name or value holds a line break would let
// the text forge further header lines; it is logged (value masked) and left
// out.
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "core/base/Array.h"
#include "core/base/StringW.h"

Utils::CArray<Utils::CStringW> BuildRequestHeaderLines(const CHTTPRequest& request);
