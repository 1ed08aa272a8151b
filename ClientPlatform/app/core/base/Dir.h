#pragma once
// Utils::CDir: folder operations, and PathExists. Paths are wide texts; "\"
// separators are taken as "/".
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace Utils {

class CDir {
public:
    // Kinds of entries GetContentList lists.
    enum { CONTENT_FILES = 0, CONTENT_FOLDERS = 1, CONTENT_ALL = 2 };

    // Creates every missing folder along the path; false (logged) when one
    // cannot be created.
    static bool CreateDirectoryTree(const CStringW& path);
    // Deletes the folder with all its files and subfolders, never following
    // symbolic links; false for an empty path or a path that is not a folder.
    static bool DeleteDirectoryTree(const CStringW& path);
    // Appends the names (without the folder) of the folder's entries of the
    // given kind; "." and ".." are never listed. A symbolic link is listed
    // as what it points to. False when the folder cannot be read.
    static bool GetContentList(const CStringW& folder, CArray<CStringW>& list, int kind);
};

// True when the path exists.
bool PathExists(const CStringW& path);

} // namespace Utils
