#pragma once
// CStartupInfo: what the application fills in before the core initialises.
// The core platform keeps a copy and the endpoint a second one. The fields
// marked "carried" are kept and copied but read by no core code.
//
// Copying copies every field in declaration order; the adaptor list is
// copied element by element into a new list with the source's capacity and
// grow step (each element a new cell holding the same pointer), and a
// record assigned to itself is left alone. The pointers are not owned by the
// record: the application keeps the adaptors alive while the core runs,
// except the resource adaptor, which the resource manager takes over.
#include "core/base/Array.h"
#include "core/base/StringW.h"

#include <cstdint>

class IBaseAdaptor;
class IConfigDataAdaptor;
namespace Config {
class IFeatureConfiguration;
}
namespace Control {
class IResourceAdaptor;
}
namespace Media {
class IBaseMediaAdaptor;
}

struct CStartupInfo {
    // Indices of `texts`.
    enum eText : int {
        TEXT_START_UP = 0,
        TEXT_VENDOR_NAME = 1,
        TEXT_PRODUCT_NAME = 2,
        TEXT_MODEL_NAME = 3,
        TEXT_PRODUCT_4 = 4,
        TEXT_PRODUCT_VERSION = 5,
        TEXT_PRODUCT_6 = 6,
        TEXT_REGISTRY_KEY = 7,
        TEXT_INSTALLATION_PATH = 8,
        TEXT_APPLICATION_DATA_PATH = 9,
        TEXT_CUSTOMER_DATA_PATH = 10,
        TEXT_LOG_DIRECTORY = 11,
        TEXT_PARAMETER_SPEC_FILE = 12,
        TEXT_COUNT = 13
    };

    // 1. When not -1, the configuration manager's start-up value.
    int32_t startupValue = -1;
    // 2. Carried.
    bool carriedFlag1 = false;
    // 3. When not -1, the configuration manager's SIP port override.
    int32_t sipPortOverride = -1;
    // 4. When not -1, the audio RTP port that overrides the configured one.
    int32_t overridingRtpPort = -1;
    // 5 to 7. Carried.
    int32_t carriedValue = -1;
    Utils::CStringW carriedText1;
    bool carriedFlag2 = false;
    // 8. The signalling allocation the configuration manager starts with.
    int32_t signaling = 0;
    // 9, 10. Carried.
    bool carriedFlag3 = false;
    bool carriedFlag4 = false;
    // 11. Whether the LogDirectory parameter may replace `logDirectory`.
    bool logDirectoryFromSettings = true;
    // 12, 13. Carried.
    Utils::CStringW carriedText2;
    Utils::CStringW carriedText3;
    // 14. Configuration sources for the adaptor manager.
    Utils::CArray<IConfigDataAdaptor*> configDataAdaptors;
    // 15, 16. The media adaptors application and core share.
    Media::IBaseMediaAdaptor* audioAdaptor = nullptr;
    Media::IBaseMediaAdaptor* videoAdaptor = nullptr;
    // 17. Registered with the adaptor manager as its module-driver adaptor.
    IBaseAdaptor* moduleDriverAdaptor = nullptr;
    // 18. Registered with the adaptor manager as its further (system) adaptor.
    IBaseAdaptor* extraAdaptor = nullptr;
    // 19. When set, handed over to the resource manager.
    Control::IResourceAdaptor* resourceAdaptor = nullptr;
    // 20. Text 0 is the configuration manager's start-up text; see eText.
    Utils::CStringW texts[TEXT_COUNT];
    // 21. The feature switches.
    bool enableSharedControl = true;
    bool enableContacts = true;
    bool enableHistory = true;
    bool enableCalendar = true;
    bool enableOneTouchDial = true;
    bool enableFavorites = true;
    bool enablePersonalizeLabels = true;
    // 22. The application's feature configuration, for the configuration
    // manager.
    Config::IFeatureConfiguration* featureConfiguration = nullptr;

    const Utils::CStringW& vendorName() const { return texts[TEXT_VENDOR_NAME]; }
    const Utils::CStringW& productName() const { return texts[TEXT_PRODUCT_NAME]; }
    const Utils::CStringW& modelName() const { return texts[TEXT_MODEL_NAME]; }
    const Utils::CStringW& productVersion() const { return texts[TEXT_PRODUCT_VERSION]; }
    const Utils::CStringW& registryKey() const { return texts[TEXT_REGISTRY_KEY]; }
    const Utils::CStringW& installationPath() const { return texts[TEXT_INSTALLATION_PATH]; }
    const Utils::CStringW& applicationDataPath() const { return texts[TEXT_APPLICATION_DATA_PATH]; }
    const Utils::CStringW& customerDataPath() const { return texts[TEXT_CUSTOMER_DATA_PATH]; }
    const Utils::CStringW& logDirectory() const { return texts[TEXT_LOG_DIRECTORY]; }
    const Utils::CStringW& parameterSpecFile() const { return texts[TEXT_PARAMETER_SPEC_FILE]; }
};
