#pragma once
// Regular expressions for tests (ECMAScript syntax, as std::regex reads
// them), compiled here once for the whole build: a test that included
// <regex> paid seconds of template instantiation in each of its units.
#include <string>
#include <vector>

namespace TextPattern {

enum class Case { Sensitive, Ignored };

// True when the pattern matches somewhere in the text.
bool Search(const std::string& text, const std::string& pattern, Case letters = Case::Sensitive);
// True when the pattern matches the whole text.
bool Match(const std::string& text, const std::string& pattern);
bool Match(const std::wstring& text, const std::wstring& pattern);
// The first match in the text and its groups (index 0: the whole match);
// empty when there is none.
std::vector<std::string> First(const std::string& text, const std::string& pattern,
                               Case letters = Case::Sensitive);
// The whole text's match and its groups; empty when it does not match.
std::vector<std::string> Whole(const std::string& text, const std::string& pattern);
// One match of All(): where it starts in the text, and its groups (index
// 0: the whole match).
struct Found {
    size_t position = 0;
    std::vector<std::string> groups;
    const std::string& operator[](size_t index) const { return groups.at(index); }
};
// Every match in the text (left to right, not overlapping).
std::vector<Found> All(const std::string& text, const std::string& pattern,
                                          Case letters = Case::Sensitive);
// How many matches All() finds.
size_t Count(const std::string& text, const std::string& pattern);
// The text with every match replaced by `with` ($1 in it names a group).
std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& with);

} // namespace TextPattern
