#pragma once
// Paths into the build folder a program of the tests was built in and into
// the repository it was built from, found at run time from the program's
// own location: the build folder is the nearest folder above the program
// that holds CMakeCache.txt, and the repository lies at
// QELTO_SOURCE_FROM_BUILD (relative to the build folder) from it. No
// absolute path is compiled in, so that a clone in another folder compiles
// the same text and hits the compiler cache. Every test program, the test
// kit's users and the SIP test kit are compiled with QELTO_SOURCE_FROM_BUILD
// (cmake/Qelto.cmake).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef QELTO_SOURCE_FROM_BUILD
#error "QELTO_SOURCE_FROM_BUILD is not defined: link the test kit (testing) or use qelto_tree_paths()"
#endif

namespace TestTree {

// The build folder of the running program; the working folder (with one
// line on stderr) when none holds the program.
inline const std::filesystem::path& BuildRoot()
{
    static const std::filesystem::path root = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        for (std::filesystem::path folder = program.parent_path(); !error && !folder.empty();
             folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / "CMakeCache.txt", error))
                return folder;
            if (folder == folder.root_path())
                break;
        }
        std::fprintf(stderr, "no build folder (CMakeCache.txt) above %s\n", program.c_str());
        return std::filesystem::current_path(error);
    }();
    return root;
}

// The path, relative to the build folder, as a path that names it from anywhere.
inline std::string BuildPath(const std::string& relative)
{
    return (BuildRoot() / relative).lexically_normal().string();
}

// The path, relative to the repository's top folder, as a path that names it
// from anywhere.
inline std::string SourcePath(const std::string& relative)
{
    return (BuildRoot() / QELTO_SOURCE_FROM_BUILD / relative).lexically_normal().string();
}

} // namespace TestTree
