#pragma once
// Operation messages of the SOAP tests: a request that writes its parameters
// as child elements, and a reply that records the children of its
// operation element.
#include "adaptor/http/httpcurl/SOAPMessage.h"

#include <string>
#include <utility>
#include <vector>

namespace SOAPTest {

class CParamsRequest : public CSOAPMessage {
public:
    CParamsRequest(const wchar_t* name, std::vector<std::pair<std::wstring, std::wstring>> params,
                   const wchar_t* nameSpace = L"")
        : CSOAPMessage(name, nameSpace), m_params(std::move(params))
    {
    }
    void WriteBody(XML::CMarkup& markup) override
    {
        for (const auto& param : m_params)
            markup.AddElem(param.first.c_str(), param.second.c_str(), false, true);
    }

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_params;
};

class CRecordingReply : public CSOAPMessage {
public:
    CRecordingReply() : CSOAPMessage(L"reply") {}
    void ReadBody(XML::CMarkup& markup) override
    {
        read = true;
        while (markup.FindElem())
            children.emplace_back(markup.GetTagName().GetString(), markup.GetElemData().GetString());
    }

    bool read = false;
    std::vector<std::pair<std::wstring, std::wstring>> children;
};

} // namespace SOAPTest
