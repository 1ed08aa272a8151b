#pragma once
// Test helper: a configuration with set values, installed while it lives.
#include "external/certmgmt/CmtConfig.h"

#include <map>
#include <set>
#include <string>

class FakeConfig : public ICmtConfig {
public:
    FakeConfig() { cmt_set_config(this); }
    ~FakeConfig() override { cmt_set_config(nullptr); }
    FakeConfig(const FakeConfig&) = delete;
    FakeConfig& operator=(const FakeConfig&) = delete;

    bool GetText(uint32_t id, std::string& value) override
    {
        ++reads;
        if (failing.count(id) || !texts.count(id))
            return false;
        value = texts[id];
        return true;
    }
    bool GetInt(uint32_t id, int32_t& value) override
    {
        ++reads;
        if (failing.count(id) || !numbers.count(id))
            return false;
        value = numbers[id];
        return true;
    }

    void SetConfigurationLost() override { ++lost; }
    std::string GetUrlInUse() override { return urlInUse; }

    std::map<uint32_t, std::string> texts;
    std::map<uint32_t, int32_t> numbers;
    std::set<uint32_t> failing;
    int reads = 0;
    int lost = 0;
    std::string urlInUse;
};
