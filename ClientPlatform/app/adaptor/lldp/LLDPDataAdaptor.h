#pragma once
// CLLDPDataAdaptor: the LLDP configuration source ("LLDPData", source kind
// LLDP) as the configuration manager sees it, and the LLDP operations the
// adaptor manager drives. ReadData hands learnt values to the manager's
// observer and reports the outcome with an LLDP event on the bus.
#include "core/data/ConfigRecords.h"
#include "manager/config/ConfigDataAdaptor.h"

#include <mutex>

class CLLDPDataAdaptor : public IConfigDataAdaptor {
public:
    Utils::CStringW GetName() const override { return L"LLDPData"; }
    Config::etDataSource GetDataSource() const override { return Config::eLLDP; }
    void ExcludeFromSave(int32_t) override {}
    void IncludeInSave(int32_t) override {}
    int StartConfigDataRead() override { return Start(); }
    int StartConfigDataWrite(const CConfigData&) override { return 5; }
    void SetConfigDataObserver(IConfigDataObserver* observer) override;
    void ClearConfigDataObserver(IConfigDataObserver* observer) override;

    virtual bool Initialize(int32_t mode) = 0;
    virtual int Start() = 0;
    virtual int GetState() = 0;
    virtual int32_t GetMode() = 0;
    virtual bool SetItem(unsigned index, const Utils::CStringW& text) = 0;
    virtual void Rebuild() = 0;

    // True when an observer took at least one value (LLDP event with status
    // 0), else false (status 1).
    bool ReadData(const CConfigData& values);

private:
    std::mutex m_observerLock;
    IConfigDataObserver* m_observer = nullptr;
};
