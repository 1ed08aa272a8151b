#pragma once
// The serializable base of every data record and every message: an element
// name, a document writer and two document readers, and the required-element
// check that validating reads run after the fields have been read.
#include "core/base/Array.h"
#include "core/base/StringW.h"

namespace XML {
class CMarkup;
}

namespace Utils {

// The namespace written on the root element of every document and local XML
// file of the endpoint interface.
extern const wchar_t* const kEndpointApiNamespace;

// Error record of a validating read, owned by the caller.
class CSerializationError {
public:
    enum {
        eNONE = 0,
        eNO_ROOT_ELEMENT = 1,
        eREQUIRED_ELEMENT_MISSING = 2,
    };

    // Copies the path into the error path and stores the code and the text.
    // A later error overwrites an earlier one.
    void SetError(int errorCode, const CStringW& errorText);

    CArray<CStringW> path;      // element names from the top down, kept by nested validation
    int code = eNONE;
    CArray<CStringW> errorPath; // the path when the error was reported
    CStringW text;              // the missing element's name
};

class CSerializable {
public:
    // With a copy of the element name.
    explicit CSerializable(const wchar_t* elementName);
    // Shares the source's element name when that is shared, else copies it.
    CSerializable(const CSerializable& other);
    virtual ~CSerializable() = default;

    // Assignment and equality cover the serializable part: the element name.
    virtual CSerializable& operator=(const CSerializable& other);
    virtual bool operator==(const CSerializable& other) const;
    virtual bool operator!=(const CSerializable& other) const;

    // The document: a root element named after the element name with the
    // "xmlns" attribute, the object's fields as its children.
    CStringW Serialize() const;
    // The same document with the text of secret elements (passwords, HA1,
    // private and master keys) masked, for log lines.
    CStringW SerializeForLog() const;

    // Validating read: any root element is accepted; its children fill the
    // object, then the required-element check runs. False (with a code in
    // the error record) when there is no root or the check fails; the values
    // read stay in the object either way.
    bool Deserialize(const CStringW& text, CSerializationError& error);
    // Plain read without the check: false only when there is no root.
    bool Deserialize(const CStringW& text);

    // Adds the object's elements as children of the markup's current parent.
    virtual void SerializeFields(XML::CMarkup& markup) const;
    // Fills the object from the children of the markup's current parent.
    virtual void DeserializeFields(XML::CMarkup& markup);
    // False, after reporting in the error record, when a required element
    // is missing. The base check always passes.
    virtual bool ValidateRequiredElements(XML::CMarkup& markup, CSerializationError& error);

    // True when every listed name is the tag of a child of the current
    // parent (both compared lower-cased); else false with the first missing
    // name, spelled as listed.
    static bool CheckRequiredElements(XML::CMarkup& markup, const CArray<CStringW>& names,
                                      CStringW& missing);

    const CStringW& GetElementName() const { return *m_name; }
    // The object takes a copy of its own.
    void SetElementName(const CStringW& name)
    {
        m_ownName = name;
        m_name = &m_ownName;
    }

protected:
    // With `shared` as the element name when given (a name that outlives
    // every object naming it, which copies and assignments then share
    // instead of copying), else with a copy of elementName.
    CSerializable(const CStringW* shared, const wchar_t* elementName);

private:
    bool ReadDocument(XML::CMarkup& markup, const CStringW& text);

    // The element name: m_ownName, or a shared name.
    const CStringW* m_name;
    CStringW m_ownName;
};

} // namespace Utils
