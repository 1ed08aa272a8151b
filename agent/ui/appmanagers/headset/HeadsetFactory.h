#pragma once
// Where the headset manager gets its three adaptors from. Each creation
// hands a new adaptor to the caller, or none.
class HeadsetBase;

class AbstractHeadsetFactory {
public:
    virtual ~AbstractHeadsetFactory() = default;
    virtual HeadsetBase* createJabraAdaptor() = 0;
    virtual HeadsetBase* createPlantronicsAdaptor() = 0;
    virtual HeadsetBase* createHIDAdaptor() = 0;
};

// The program's adaptors: the Jabra library's, the Plantronics runtime's and
// plain USB HID.
class HeadsetFactory : public AbstractHeadsetFactory {
public:
    HeadsetBase* createJabraAdaptor() override;
    HeadsetBase* createPlantronicsAdaptor() override;
    HeadsetBase* createHIDAdaptor() override;
};
