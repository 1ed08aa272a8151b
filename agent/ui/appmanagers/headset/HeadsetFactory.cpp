#include "agent/ui/appmanagers/headset/HeadsetFactory.h"

#include "agent/ui/appmanagers/headset/HIDAdaptor.h"
#include "agent/ui/appmanagers/headset/JabraAdaptor.h"
#include "agent/ui/appmanagers/headset/PlantronicsAdaptor.h"

HeadsetBase* HeadsetFactory::createJabraAdaptor()
{
    return new JabraAdaptor();
}

HeadsetBase* HeadsetFactory::createPlantronicsAdaptor()
{
    return new PlantronicsAdaptor();
}

HeadsetBase* HeadsetFactory::createHIDAdaptor()
{
    return new HIDAdaptor();
}
