/*
 * Stores private copies of texts as untyped elements of the linked list. Each copy is made by
 * CopyText with new[] and leaves through RemoveAt, after which the remover must release it with
 * delete[].
 */
#include "sipua/support/StrList.h"

#include "sipua/support/Str.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <vector>

namespace ZHSIP {

namespace {

char* CopyText(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

CStrList::CStrList(const char* text, const char* delimiters)
{
    if (text == nullptr || delimiters == nullptr)
        return;
    // Tokenize writes terminators into its text, so it works on a scratch copy. "a,,b;c" cut at
    // ",;" gives "a", "b" and "c".
    std::vector<char> scratch(text, text + std::strlen(text) + 1);
    char* saved = nullptr;
    for (char* piece = Tokenize(scratch.data(), delimiters, &saved); piece != nullptr;
         piece = Tokenize(nullptr, delimiters, &saved))
        Insert(CopyText(piece), -1);
}

CStrList::~CStrList()
{
    FreeAll();
}

void CStrList::FreeAll()
{
    // RemoveAt unlinks the head and returns it, so the count falls each round until the loop ends.
    while (GetCount() > 0)
        delete[] static_cast<char*>(RemoveAt(0));
}

void CStrList::PushFront(const CStr& text)
{
    if (!text.IsEmpty())
        Insert(CopyText(text.GetText()), 0);
}

int32_t CStrList::PopFront(CStr& output)
{
    char* head = static_cast<char*>(RemoveAt(0));
    // Stored arrays are never null, so a null head means an empty list.
    if (head == nullptr) {
        output.Assign(nullptr);
        return -1;
    }
    output.Assign(head);
    delete[] head;
    return 0;
}

} // namespace ZHSIP
