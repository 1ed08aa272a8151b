#include "agent/ui/appmanagers/headset/HIDAdaptor.h"

#include <hidapi.h>

#include <QTimer>

#include "agent/ui/appmanagers/headset/DeviceListener.h"
#include "agent/ui/appmanagers/headset/HeadsetLog.h"
#include "agent/ui/appmanagers/headset/HeadsetVendors.h"

using namespace Headset;

namespace {

constexpr int kWriteSize = 17;
constexpr int kJabraCompareLength = 11;
constexpr int kWriteGuardMs = 900;
constexpr int kPlantronicsGuardMs = 400;
constexpr int kQeltoGuardMs = 300;
constexpr int kFirstPartMs = 500;
constexpr int kJabraRestoreMs = 400;
const char* const kNotInitialized = "Hidapi is not initialized";

} // namespace

HIDAdaptor::HIDAdaptor(QObject* parent) : HeadsetBase(parent)
{
    HEADSET_LOG(kDebug, "Constructor");
    m_hidReady = hid_init() == 0;
    if (!m_hidReady)
        HEADSET_LOG(kError, "Hidapi initialization failed");
}

HIDAdaptor::~HIDAdaptor()
{
    HEADSET_LOG(kDebug, "Enter");
    freeDevices();
    for (const QPointer<QThread>& thread : m_threads) {
        if (thread)
            thread->wait();
    }
    if (m_hidReady) {
        HEADSET_LOG(kDebug, "Hidapi exit");
        hid_exit();
    }
    HEADSET_LOG(kDebug, "End");
}

HeadsetDeviceList HIDAdaptor::getDeviceList()
{
    HeadsetDeviceList devices;
    if (!m_hidReady) {
        HEADSET_LOG(kError, kNotInitialized);
        return devices;
    }
    hid_device_info* all = hid_enumerate(0, 0);
    for (hid_device_info* entry = all; entry; entry = entry->next) {
        HeadsetDevice device;
        device.vendorId = entry->vendor_id;
        device.productId = entry->product_id;
        if (entry->product_string)
            device.name = QString::fromWCharArray(entry->product_string);
        device.path = QString::fromUtf8(entry->path);
        devices << device;
    }
    hid_free_enumeration(all);
    return devices;
}

bool HIDAdaptor::setDevice(const HeadsetDevice& device)
{
    HEADSET_LOG(kInfo, "Setting control device to Hidapi, device name: " + device.name);
    if (!m_hidReady) {
        HEADSET_LOG(kError, kNotInitialized + device.name);
        return false;
    }
    freeDevices();
    if (device.name.isEmpty())
        return false;
    bool opened = false;
    for (const HeadsetDevice& entry : getDeviceList()) {
        if (entry.name != device.name)
            continue;
        if (!IsSupportedModel(entry.name))
            break;
        hid_device* handle = hid_open_path(entry.path.toLatin1().constData());
        if (!handle)
            break;
        opened = true;
        m_deviceName = entry.name;
        m_tables = TablesFor(m_deviceName);
        if (IsHeadsetVendor(device.vendorId))
            m_vendorId = device.vendorId;
        hid_set_nonblocking(handle, 1);
        m_handles << handle;
        addListener(handle);
    }
    HEADSET_LOG(kDebug, opened ? "Device supported in hidapi" : "Device not found in hidapi");
    return opened;
}

void HIDAdaptor::freeDevices()
{
    HEADSET_LOG(kDebug, "Enter");
    m_handles.clear();
    emit finishListeners();
    // Told once: a listener that finishes is deleted on its own thread, and
    // a second notice posted to it then could outlive it.
    disconnect(this, &HIDAdaptor::finishListeners, nullptr, nullptr);
    m_deviceName.clear();
    m_tables = {};
    m_vendorId = 0;
}

void HIDAdaptor::addListener(hid_device_* handle)
{
    HEADSET_LOG(kDebug, "Enter");
    auto* listener = new DeviceListener(handle);
    auto* thread = new QThread(this);
    if (m_vendorId == kJabraVendorId)
        connect(listener, &DeviceListener::readData, this, &HIDAdaptor::onReadDataJabra);
    else if (m_vendorId == kPlantronicsVendorId)
        connect(listener, &DeviceListener::readData, this, &HIDAdaptor::onReadDataPlantronics);
    else
        connect(listener, &DeviceListener::readData, this, &HIDAdaptor::onReadDataQelto);
    connect(thread, &QThread::started, listener, &DeviceListener::doWork);
    connect(this, &HIDAdaptor::finishListeners, listener, &DeviceListener::finishWork);
    connect(thread, &QThread::finished, listener, &QObject::deleteLater);
    // Direct: the adaptor's destruction waits for the thread on the GUI thread.
    connect(listener, &DeviceListener::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    listener->moveToThread(thread);
    m_threads << thread;
    thread->start(QThread::InheritPriority);
}

void HIDAdaptor::guardInput(int ms)
{
    m_inputGuard = true;
    QTimer::singleShot(ms, this, &HIDAdaptor::resetTimeout);
}

void HIDAdaptor::resetTimeout()
{
    m_inputGuard = false;
}

QString HIDAdaptor::output(int key) const
{
    return m_tables.output.value(key);
}

void HIDAdaptor::onReadDataJabra(const QString& report)
{
    const QString text = report.left(kJabraCompareLength);
    if (m_inputGuard)
        return;
    const ReportTable& in = m_tables.input;
    if (!m_pendingPart && in.contains(6) && text == in.value(6)) {
        m_pendingPart = true;
        return;
    }
    if (m_pendingPart && in.contains(8) && text == in.value(8)) {
        m_pendingPart = false;
        m_muted = !m_muted;
        setMute(m_muted);
        emit mute(m_muted);
        return;
    }
    for (const auto& rule : {std::make_pair(1, TA_ANSWER), std::make_pair(2, TA_ON_HOOK), std::make_pair(3, TA_HOLD),
                             std::make_pair(4, TA_RESUME)}) {
        if (in.contains(rule.first) && text == in.value(rule.first)) {
            writeData(text);
            guardInput(kWriteGuardMs);
            emit changeHookState(rule.second);
            return;
        }
    }
}

void HIDAdaptor::onReadDataPlantronics(const QString& report)
{
    if (m_inputGuard)
        return;
    const ReportTable& in = m_tables.input;
    const int h = m_offHook ? 1 : 0;
    if (!m_muted && in.contains(5 + h) && report == in.value(5 + h)) {
        m_muted = true;
        emit mute(true);
        guardInput(kPlantronicsGuardMs);
        return;
    }
    if (m_muted && in.contains(7 + h) && report == in.value(7 + h)) {
        m_muted = false;
        emit mute(false);
        guardInput(kPlantronicsGuardMs);
        return;
    }
    if (in.contains(1) && report == in.value(1))
        emit changeHookState(TA_ANSWER);
    else if (in.contains(2) && report == in.value(2))
        emit changeHookState(TA_ON_HOOK);
}

void HIDAdaptor::onReadDataQelto(const QString& report)
{
    HEADSET_LOG(kDebug, "Enter, data = " + report);
    if (m_inputGuard)
        return;
    if (!m_pendingPart) {
        HEADSET_LOG(kDebug, "First part of signal");
        m_pendingPart = true;
        m_firstPart = report + QLatin1Char(' ');
        QTimer::singleShot(kFirstPartMs, this, &HIDAdaptor::removeFirstPartOfSignal);
        return;
    }
    HEADSET_LOG(kDebug, "Second part of signal");
    m_pendingPart = false;
    const QString signal = m_firstPart + report;
    const ReportTable& in = m_tables.input;
    auto matches = [&](std::initializer_list<int> keys) {
        for (int key : keys) {
            if (in.contains(key) && signal == in.value(key))
                return true;
        }
        return false;
    };
    if (matches({3, 4, 0, 1, 2})) {
        emit changeHookState(m_offHook ? TA_ON_HOOK : TA_ANSWER);
    } else if (matches({5, 6, 7, 8})) {
        HEADSET_LOG(kDebug, QStringLiteral("emit mute, state = ") + (m_muted ? "true" : "false"));
        m_muted = !m_muted;
        emit mute(m_muted);
    }
    m_firstPart.clear();
    guardInput(kQeltoGuardMs);
}

void HIDAdaptor::removeFirstPartOfSignal()
{
    HEADSET_LOG(kDebug, "Enter");
    m_pendingPart = false;
    m_firstPart.clear();
}

bool HIDAdaptor::setHookState(int, int state)
{
    if (!m_hidReady) {
        HEADSET_LOG(kError, kNotInitialized);
        return false;
    }
    if (m_vendorId == kOwnVendorId)
        setHookStateQelto(state);
    else
        setHookStateJabraPlantronics(state);
    return true;
}

void HIDAdaptor::setHookStateQelto(int state)
{
    HEADSET_LOG(kDebug, "Enter, CallState = " + QString::number(state));
    switch (state) {
    case 2:
    case 3:
        m_offHook = true;
        m_held = false;
        writeData(output(0));
        break;
    case 4:
    case 12:
        m_offHook = true;
        m_held = false;
        writeData(output(m_muted ? 6 : 1));
        break;
    case 6:
        m_offHook = true;
        m_held = true;
        break;
    case 7:
        m_offHook = false;
        m_held = false;
        writeData(output(2));
        break;
    default:
        break;
    }
}

void HIDAdaptor::setHookStateJabraPlantronics(int state)
{
    HEADSET_LOG(kDebug, "Enter");
    int key = -1;
    switch (state) {
    case 3:
    case 4:
        m_offHook = true;
        m_held = false;
        key = 1;
        break;
    case 6:
        m_offHook = true;
        if (m_vendorId == kJabraVendorId) {
            m_held = true;
            key = 3;
        }
        break;
    case 7:
        m_offHook = false;
        m_held = false;
        key = 2;
        break;
    case 12:
        m_held = false;
        key = 1;
        break;
    default:
        break;
    }
    if (key < 0)
        return;
    guardInput(kWriteGuardMs);
    writeData(output(key));
}

bool HIDAdaptor::setMute(bool muted)
{
    if (!m_hidReady) {
        HEADSET_LOG(kError, kNotInitialized);
        return false;
    }
    HEADSET_LOG(kDebug, "Enter");
    m_muted = muted;
    if (m_vendorId == kPlantronicsVendorId)
        writeData(output((muted ? 5 : 7) + (m_offHook ? 1 : 0)));
    else
        writeData(output(muted ? 6 : 8));
    return true;
}

void HIDAdaptor::restoreHookState(int state)
{
    HEADSET_LOG(kDebug, "Enter, state = " + QString::number(state));
    if (m_vendorId == kJabraVendorId) {
        QTimer::singleShot(kJabraRestoreMs, this, &HIDAdaptor::setJabraHookState);
    } else if (m_vendorId == kPlantronicsVendorId) {
        writeData(output(m_offHook ? 1 : 2));
        guardInput(kWriteGuardMs);
    } else {
        writeData(output(m_offHook ? 1 : 2));
        writeData(output(m_muted ? 6 : 8));
    }
}

void HIDAdaptor::setJabraHookState()
{
    writeData(output(m_held ? 3 : (m_offHook ? 1 : 2)));
}

void HIDAdaptor::writeData(const QString& report)
{
    if (!m_hidReady) {
        HEADSET_LOG(kError, kNotInitialized);
        return;
    }
    if (report.isEmpty())
        return;
    HEADSET_LOG(kDebug, "Write data: " + report);
    const QByteArray bytes = ReportBytes(report, kWriteSize);
    for (hid_device_* handle : m_handles)
        hid_write(handle, reinterpret_cast<const unsigned char*>(bytes.constData()), kWriteSize);
}
