#pragma once
// The data adaptors as the configuration manager's parameter access sees
// them: one adaptor per data source, registered with AddAdaptor and never
// owned by the manager.
//
// Only what the access operations need is declared here; reading, writing,
// the save filter and the observer are added with the adaptor manager and
// the manager's start-up and saving.
#include "manager/config/DataSource.h"

#include <cstdint>

class IConfigDataAdaptor {
public:
    virtual ~IConfigDataAdaptor() = default;

    // The source under which the adaptor's values are stored.
    virtual Config::etDataSource GetDataSource() const = 0;
    virtual bool IsInitialized() const = 0;
    // Appends the number to, respectively removes its first occurrence from,
    // the exclude list of the adaptor's save filter; an adaptor without a
    // save filter of its own ignores both.
    virtual void ExcludeFromSave(int32_t number) = 0;
    virtual void IncludeInSave(int32_t number) = 0;
};

namespace Config {

// The settings-script adaptor's removal of the files it downloaded; a
// result code (0 success).
class IScriptFileStore {
public:
    virtual ~IScriptFileStore() = default;
    virtual int RemoveScriptFiles() = 0;
};

// The profile-manager adaptor's refresh of the phone-feature labels; a
// result code (0 success).
class IPhoneFeatureLabelSource {
public:
    virtual ~IPhoneFeatureLabelSource() = default;
    virtual int UpdatePhoneFeatureLabels() = 0;
};

} // namespace Config
