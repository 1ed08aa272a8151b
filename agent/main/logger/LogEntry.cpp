#include "agent/main/logger/LogEntry.h"

#include <cctype>
#include <cstring>

#include <sys/syscall.h>
#include <unistd.h>

namespace trc {

LogEntryPtr MakeLogEntry(const char* function, int level, const char* text)
{
    auto entry = std::make_shared<LogEntry>();
    entry->function = function ? function : "";
    entry->text = text ? text : "";
    entry->threadId = std::to_string(static_cast<long>(syscall(SYS_gettid)));
    entry->level = level;
    entry->time = std::chrono::system_clock::now();
    return entry;
}

const char* LevelName(int level)
{
    static const char* const kNames[] = {"EMG", "ALT", "CRT", "ERR", "WRN", "NOT", "INF", "DBG", ""};
    return level >= 0 && level <= kRawLevel ? kNames[level] : "Undefined";
}

namespace {

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Past "operator" and its symbol ("()", "<<", "->" ...) when it starts at i;
// i itself otherwise.
size_t PastOperator(const std::string& name, size_t i)
{
    static const std::string kOperator = "operator";
    if (name.compare(i, kOperator.size(), kOperator) != 0 || (i > 0 && IsNameChar(name[i - 1])))
        return i;
    size_t end = i + kOperator.size();
    if (end < name.size() && IsNameChar(name[end]))
        return i; // a name that only begins with "operator"
    if (name.compare(end, 2, "()") == 0)
        return end + 2;
    while (end < name.size() && std::strchr("<>=!+-*/%^&|~[],", name[end]))
        ++end;
    return end;
}

// The "(" that opens the function's own parameters: the first one outside
// template arguments that follows a name, so that the parameters of a
// lambda or local class ("f(int)::<lambda()>") and scopes such as
// "(anonymous namespace)" are not taken for it. npos without one.
size_t ParameterList(const std::string& name)
{
    int angles = 0;
    for (size_t i = 0; i < name.size();) {
        const size_t past = PastOperator(name, i);
        if (past != i) {
            if (angles == 0 && past < name.size() && name[past] == '(')
                return past;
            i = past;
            continue;
        }
        const char c = name[i];
        if (c == '<')
            ++angles;
        else if (c == '>' && angles > 0)
            --angles;
        else if (c == '(' && angles == 0 && i > 0 && (IsNameChar(name[i - 1]) || name[i - 1] == '>'))
            return i;
        ++i;
    }
    return std::string::npos;
}

// The start of the qualified name in a head ("void ns::A<int, 2>::f",
// "A *B::f"): past the last space outside brackets and the return type's
// "*" and "&".
size_t QualifiedNameStart(const std::string& head)
{
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < head.size();) {
        const size_t past = PastOperator(head, i);
        if (past != i) {
            i = past;
            continue;
        }
        const char c = head[i];
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if ((c == '>' || c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            start = i + 1;
        ++i;
    }
    while (start < head.size() && (head[start] == '*' || head[start] == '&'))
        ++start;
    return start;
}

} // namespace

std::string ShortFunctionName(const std::string& name)
{
    size_t paren = ParameterList(name);
    if (paren == std::string::npos)
        paren = name.rfind('(');
    if (paren == std::string::npos)
        return name;
    const std::string head = name.substr(0, paren);
    return head.substr(QualifiedNameStart(head));
}

} // namespace trc
