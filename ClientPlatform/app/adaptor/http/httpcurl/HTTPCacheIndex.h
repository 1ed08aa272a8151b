#pragma once
// The text of the object cache's index file: a root "objects" with one
// "object" per entry, in entry order, each with the children "url",
// "localPath", "entityTag" and "modifiedTime" (UTC, "%Y-%m-%dT%H:%M:%SZ",
// empty when unset), written by XML::CMarkup without an XML declaration and
// given in UTF-8, as the file stores it.
//
// Reading accepts any root and child names: other children of an object are
// ignored, missing ones leave their field empty, and the time is read as
// ISO 8601 or an HTTP date. A damaged document (cut short, an end tag
// missing) still gives every "object" element that is complete in itself.
#include "adaptor/http/httpcurl/HTTPCache.h"
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"

Utils::CStringA BuildCacheIndexText(const Utils::CArray<CachedObject>& entries);

enum class CacheIndexRead {
    NoRoot,   // no element at all: nothing read
    Complete, // a well-formed document: every child of the root read
    Damaged,  // not well formed: the complete "object" elements read
};

// Appends the entries of the text to entries; error describes what made the
// text damaged.
CacheIndexRead ReadCacheIndexText(const Utils::CStringW& text, Utils::CArray<CachedObject>& entries,
                                  Utils::CStringW& error);
