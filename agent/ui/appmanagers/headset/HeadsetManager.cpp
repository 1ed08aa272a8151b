#include "agent/ui/appmanagers/headset/HeadsetManager.h"

#include "agent/ui/appmanagers/headset/HeadsetBase.h"
#include "agent/ui/appmanagers/headset/HeadsetFactory.h"
#include "agent/ui/appmanagers/headset/HeadsetLog.h"
#include "agent/ui/appmanagers/headset/HeadsetVendors.h"

using namespace Headset;

namespace {

bool IsPlantronicsName(const QString& name)
{
    return name.contains(QLatin1String("Plantronics")) || name.contains(QLatin1String("Poly"));
}

bool IsJabraName(const QString& name)
{
    return name.contains(QLatin1String("Jabra"));
}

} // namespace

HeadsetManager::HeadsetManager(AbstractHeadsetFactory& factory, QObject* parent)
    : QObject(parent), m_hid(factory.createHIDAdaptor()), m_plantronics(factory.createPlantronicsAdaptor()),
      m_jabra(factory.createJabraAdaptor())
{
    HEADSET_LOG(kDebug, "Constructor");
}

HeadsetManager::~HeadsetManager()
{
    HEADSET_LOG(kDebug, "Enter");
    ClearAdaptor();
    for (HeadsetBase* adaptor : {m_plantronics, m_jabra, m_hid}) {
        if (adaptor)
            adaptor->deleteLater();
    }
}

HeadsetDeviceList HeadsetManager::getDeviceList()
{
    HEADSET_LOG(kDebug, "Enter");
    HeadsetDeviceList headsets;
    if (!m_hid)
        return headsets;
    for (const HeadsetDevice& device : m_hid->getDeviceList()) {
        if (IsHeadsetVendor(device.vendorId))
            headsets << device;
    }
    return headsets;
}

QStringList HeadsetManager::getDeviceNameList()
{
    HEADSET_LOG(kDebug, "Enter");
    QStringList names;
    for (const HeadsetDevice& device : getDeviceList()) {
        if (!names.contains(device.name))
            names << device.name;
    }
    return names;
}

HeadsetDevice HeadsetManager::getDefaultDevice()
{
    HEADSET_LOG(kDebug, "Enter");
    const HeadsetDeviceList devices = getDeviceList();
    return devices.isEmpty() ? HeadsetDevice() : devices.first();
}

HeadsetDevice HeadsetManager::getDeviceByName(const QString& name)
{
    HEADSET_LOG(kDebug, "Enter");
    HeadsetDevice found;
    for (const HeadsetDevice& device : getDeviceList()) {
        if (device.name == name)
            found = device;
    }
    return found;
}

bool HeadsetManager::isDeviceSupportedSDK(const QString& name)
{
    HEADSET_LOG(kDebug, "Enter");
    if (!m_adaptorInUse)
        return false;
    for (const HeadsetDevice& device : m_adaptorInUse->getDeviceList()) {
        if (device.name == name)
            return true;
    }
    return false;
}

bool HeadsetManager::isDeviceSupportedAdvancedSDK(const QString& name)
{
    return IsPlantronicsName(name) || IsJabraName(name);
}

bool HeadsetManager::isHoldSupportedForDevice(const QString& name)
{
    return name.contains(QLatin1String("Plantronics")) || IsJabraName(name);
}

bool HeadsetManager::setDevice(const QString& name)
{
    HEADSET_LOG(kDebug, "Enter");
    if (!m_integrationEnabled)
        return false;
    if (!name.isEmpty() && name == m_currentDeviceName) {
        m_deviceInUse = true;
        return true;
    }
    ClearAdaptor();
    m_currentDeviceName.clear();
    m_selectedDevice = name.isEmpty() ? getDefaultDevice() : getDeviceByName(name);
    if (m_selectedDevice.name.isEmpty()) {
        HEADSET_LOG(kInfo, "Headset was not detected" + name);
        m_deviceInUse = false;
        return false;
    }
    m_requestedName = name;
    if (m_plantronics && IsPlantronicsName(m_selectedDevice.name)) {
        m_adaptorInUse = m_plantronics;
        m_adaptorInUse->installAdaptor();
        setDeviceFinishing();
        return m_deviceInUse;
    }
    if (m_jabra && IsJabraName(m_selectedDevice.name)) {
        m_adaptorInUse = m_jabra;
        connect(m_jabra, &HeadsetBase::firstScanDone, this, &HeadsetManager::setDeviceFinishing,
                Qt::UniqueConnection);
        m_adaptorInUse->installAdaptor();
        return m_deviceInUse;
    }
    setDeviceFinishing();
    return m_deviceInUse;
}

void HeadsetManager::setDeviceFinishing()
{
    HEADSET_LOG(kDebug, "Enter");
    if (!m_adaptorInUse) {
        ClearAdaptor();
    } else if (isDeviceSupportedSDK(m_requestedName)) {
        bool opened = false;
        for (const HeadsetDevice& device : getDeviceList()) {
            if (device.name == m_selectedDevice.name && m_adaptorInUse->setDevice(device)) {
                HEADSET_LOG(kInfo, "Headset SDK supported device " + device.name);
                opened = true;
                break;
            }
        }
        if (!opened)
            ClearAdaptor();
    } else {
        ClearAdaptor();
    }
    if (!m_adaptorInUse) {
        m_adaptorInUse = m_hid;
        if (!m_hid || !m_hid->setDevice(m_selectedDevice)) {
            HEADSET_LOG(kInfo, "Headset is not supported by SDK and hidapi " + m_selectedDevice.name);
            m_adaptorInUse = nullptr;
            m_deviceInUse = false;
            return;
        }
    }
    use(m_adaptorInUse);
    m_currentDeviceName = m_selectedDevice.name;
    m_deviceInUse = true;
    emit initDone();
}

// Each adaptor signal reaches the application once, however often the
// adaptor is chosen.
void HeadsetManager::use(HeadsetBase* adaptor)
{
    connect(adaptor, &HeadsetBase::changeHookState, this, &HeadsetManager::changeHookState, Qt::UniqueConnection);
    connect(adaptor, &HeadsetBase::mute, this, &HeadsetManager::mute, Qt::UniqueConnection);
}

void HeadsetManager::ClearAdaptor()
{
    HEADSET_LOG(kDebug, "Enter");
    if (m_adaptorInUse && m_adaptorInUse != m_hid)
        m_adaptorInUse->resetAdaptor();
    m_adaptorInUse = nullptr;
    if (m_hid)
        m_hid->setDevice(HeadsetDevice());
}

void HeadsetManager::setEnableHeadsetIntegration(bool on)
{
    HEADSET_LOG(kDebug, "Enter");
    m_integrationEnabled = on;
    if (on)
        return;
    ClearAdaptor();
    m_currentDeviceName.clear();
    m_deviceInUse = false;
}

void HeadsetManager::setControlDeviceAvailability(bool available)
{
    HEADSET_LOG(kDebug, QStringLiteral("Device Availability: %1").arg(available));
    if (available)
        return;
    ClearAdaptor();
    m_currentDeviceName.clear();
    m_deviceInUse = false;
}

bool HeadsetManager::setHookState(int connectionId, int state)
{
    HEADSET_LOG(kDebug, "Enter");
    return m_deviceInUse && m_adaptorInUse && m_adaptorInUse->setHookState(connectionId, state);
}

bool HeadsetManager::setMute(bool muted)
{
    HEADSET_LOG(kDebug, "Enter");
    return m_deviceInUse && m_adaptorInUse && m_adaptorInUse->setMute(muted);
}

void HeadsetManager::restoreHookState(int state)
{
    HEADSET_LOG(kDebug, "Enter");
    if (m_deviceInUse && m_adaptorInUse)
        m_adaptorInUse->restoreHookState(state);
}

void HeadsetManager::setSoftphoneReady(bool ready)
{
    HEADSET_LOG(kDebug, "Enter");
    if (m_adaptorInUse)
        m_adaptorInUse->setSoftphoneReady(ready);
}
