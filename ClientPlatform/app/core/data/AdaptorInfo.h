#pragma once
// The record with which a data adaptor names itself when it hands data to
// the configuration observer. It is passed by value and is not written.

class IConfigDataAdaptor;

class CAdaptorInfo {
public:
    CAdaptorInfo() = default;
    explicit CAdaptorInfo(IConfigDataAdaptor* adaptor) : m_adaptor(adaptor) {}

    // The adaptor, or null when it is not known.
    IConfigDataAdaptor* GetAdaptor() const { return m_adaptor; }

    bool operator==(const CAdaptorInfo& other) const { return m_adaptor == other.m_adaptor; }
    bool operator!=(const CAdaptorInfo& other) const { return m_adaptor != other.m_adaptor; }

private:
    IConfigDataAdaptor* m_adaptor = nullptr;
};
