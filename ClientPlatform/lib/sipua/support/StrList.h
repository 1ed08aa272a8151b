#pragma once
// ZHSIP::CStrList: a CLinkedList whose elements are zero-terminated byte
// arrays that the list owns.
#include "sipua/support/LinkedList.h"

namespace ZHSIP {

class CStr;

class CStrList : public CLinkedList {
public:
    CStrList() = default;
    // Cuts the text at every delimiter character and appends a copy of every
    // non-empty piece: runs of delimiters give no empty pieces. A null text
    // or null delimiters give an empty list.
    CStrList(const char* text, const char* delimiters);
    // Frees every array.
    ~CStrList() override;

    // Removes and frees every array.
    void FreeAll();
    // Inserts a copy of the text at the head; an empty text adds nothing.
    void PushFront(const CStr& text);
    // Moves the head's text into output and frees its array: 0. An empty
    // list empties output: -1.
    int32_t PopFront(CStr& output);
};

} // namespace ZHSIP
