/*
 * Wraps std::regex so that callers handle only strings and lists of strings. Each call compiles
 * its pattern afresh, and a malformed pattern leaves as std::regex_error. Results are copied out
 * of the match objects, so they stay valid after the searched text is gone.
 */
#include "testing/pattern/TextPattern.h"

#include <regex>

namespace TextPattern {
namespace {

std::regex Compiled(const std::string& pattern, Case letters)
{
    return letters == Case::Ignored ? std::regex(pattern, std::regex::ECMAScript | std::regex::icase)
                                    : std::regex(pattern);
}

// A group that took no part in the match becomes an empty string, so the indexes stay those of the
// pattern: (a)|(b) on "b" gives "b", "", "b".
std::vector<std::string> Groups(const std::smatch& match)
{
    std::vector<std::string> groups;
    for (const auto& group : match)
        groups.push_back(group.str());
    return groups;
}

} // namespace

bool Search(const std::string& text, const std::string& pattern, Case letters)
{
    return std::regex_search(text, Compiled(pattern, letters));
}

// The pattern must cover the text from end to end: "b" does not match "abc" here, though Search
// would find it.
bool Match(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

bool Match(const std::wstring& text, const std::wstring& pattern)
{
    return std::regex_match(text, std::wregex(pattern));
}

std::vector<std::string> First(const std::string& text, const std::string& pattern, Case letters)
{
    std::smatch match;
    return std::regex_search(text, match, Compiled(pattern, letters)) ? Groups(match) : std::vector<std::string>();
}

std::vector<std::string> Whole(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    return std::regex_match(text, match, std::regex(pattern)) ? Groups(match) : std::vector<std::string>();
}

std::vector<Found> All(const std::string& text, const std::string& pattern, Case letters)
{
    // The expression needs a name because the iterators keep a pointer to it while they advance.
    // For [0-9]+ on "a1b22" the matches start at 1 and 3.
    const std::regex expression = Compiled(pattern, letters);
    std::vector<Found> matches;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
        matches.push_back({static_cast<size_t>(it->position(0)), Groups(*it)});
    return matches;
}

// Walks the matches without copying their groups, and takes letters as case-sensitive, like All by
// default.
size_t Count(const std::string& text, const std::string& pattern)
{
    const std::regex expression(pattern);
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), expression), std::sregex_iterator()));
}

std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& with)
{
    return std::regex_replace(text, std::regex(pattern), with);
}

} // namespace TextPattern
