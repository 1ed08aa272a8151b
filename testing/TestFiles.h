#pragma once
// File helpers of the tests: a file's bytes, a file written whole, the names
// in a folder, the bytes of its files and the files below it, and the
// parameters of a config.xml.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace TestFiles {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parameters a config.xml holds, each name with its value as written
// (every "<name>N</name>" followed, after white space, by "<value>V</value>",
// neither holding a '<'); none when the file cannot be read. (A plain scan:
// std::regex in a header every test includes costs each unit seconds of
// template instantiation.)
inline std::map<std::string, std::string> ConfigXmlValues(const std::string& path)
{
    const std::string text = ReadFileText(path);
    // The text up to the next '<' from `at`, if `close` follows it there;
    // `at` moves past `close`.
    auto element = [&text](size_t& at, const char* close, std::string& content) {
        const size_t end = text.find('<', at);
        if (end == std::string::npos || text.compare(end, std::char_traits<char>::length(close), close) != 0)
            return false;
        content = text.substr(at, end - at);
        at = end + std::char_traits<char>::length(close);
        return true;
    };
    static const std::string open = "<name>", valueOpen = "<value>";
    std::map<std::string, std::string> values;
    for (size_t start = text.find(open); start != std::string::npos; start = text.find(open, start + 1)) {
        size_t at = start + open.size();
        std::string name, value;
        if (!element(at, "</name>", name))
            continue;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (text.compare(at, valueOpen.size(), valueOpen) != 0)
            continue;
        at += valueOpen.size();
        if (!element(at, "</value>", value))
            continue;
        values[name] = value;
        start = at - 1;
    }
    return values;
}

// Makes the file's folders, then writes the bytes as its whole content;
// false when they could not all be written (a missing folder, a full disk).
inline bool WriteFileText(const std::string& path, const std::string& bytes)
{
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

// The names in the folder (not below it) that do not begin with a dot,
// sorted; none when it cannot be read.
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name[0] != '.')
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes of each file in the folder (not below it), in the order of
// their names (NamesIn); none when the folder cannot be read.
inline std::vector<std::string> FileTextsIn(const std::string& folder)
{
    std::vector<std::string> texts;
    for (const std::string& name : NamesIn(folder))
        texts.push_back(ReadFileText(folder + "/" + name));
    return texts;
}

// Every file below the folder, as paths relative to it, sorted.
inline std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            found.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace TestFiles
