#pragma once
// Strophe::CIqStanza: an IQ with its type, its payload (the first child that
// is not the error, normally a "query") and, for type error, its
// Strophe::CErrorElement.
#include "adaptor/xmpp/Stanza.h"

namespace Strophe {

constexpr const char* kStanzaErrorNamespace = "urn:ietf:params:xml:ns:xmpp-stanzas";

class CErrorElement {
public:
    virtual ~CErrorElement() = default;
    void SetCondition(int condition) { m_condition = condition; }
    int GetCondition() const { return m_condition; }
    void SetErrorType(int type) { m_type = type; }
    int GetErrorType() const { return m_type; }
    void SetErrorText(const Utils::CStringA& text) { m_text = text; }
    const Utils::CStringA& GetErrorText() const { return m_text; }

    // "error" with its type (when it has one), the condition element and the
    // text when there is one; null without a context.
    std::unique_ptr<CXMLElement> CreateXMLElement(const CContext* context) const;

private:
    int m_condition = ErrorConditionNone;
    int m_type = ErrorTypeNone;
    Utils::CStringA m_text;
};

class CIqStanza : public CStanza {
public:
    CIqStanza(int iqType, const Utils::CStringA& id);
    explicit CIqStanza(const CXMLElement& received);
    CIqStanza(const CIqStanza& other);
    CIqStanza& operator=(const CIqStanza&) = delete;
    ~CIqStanza() override;

    // An unmatched text changes nothing.
    void SetType(const Utils::CStringA& type) override;
    std::unique_ptr<CXMLElement> CreateXMLElement(const CContext* context) const override;

    // Keeps a handle on the element's node; null is ignored.
    void SetPayload(const CXMLElement* payload);
    const CXMLElement* GetPayload() const { return m_payload.get(); }
    void SetError(const CErrorElement& error) { m_error = error; }
    CErrorElement GetError() const { return m_error; }
    // -1 is ignored.
    void SetIqType(int type);
    int GetIqType() const { return m_iqType; }
    void CopyIqFields(const CIqStanza& other);

private:
    int m_iqType = IqTypeNone;
    std::unique_ptr<CXMLElement> m_payload;
    CErrorElement m_error;
};

} // namespace Strophe
