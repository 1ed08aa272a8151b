#include "agent/ui/appmanagers/headset/DeviceListener.h"

#include <hidapi.h>

#include <QTimer>

#include "agent/ui/appmanagers/headset/HeadsetLog.h"
#include "agent/ui/appmanagers/headset/HidReport.h"

namespace {
constexpr int kPollMs = 50;
constexpr int kReportSize = 256;
} // namespace

DeviceListener::DeviceListener(hid_device_* handle) : m_handle(handle), m_timer(new QTimer(this))
{
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, &DeviceListener::onReadTimeout);
}

void DeviceListener::doWork()
{
    HEADSET_LOG(Headset::kDebug, "Enter");
    m_timer->start();
}

void DeviceListener::finishWork()
{
    HEADSET_LOG(Headset::kDebug, "Enter");
    m_timer->stop();
    if (m_handle) {
        hid_close(m_handle);
        m_handle = nullptr;
    }
    emit finished();
}

void DeviceListener::onReadTimeout()
{
    if (!m_handle)
        return;
    unsigned char buffer[kReportSize] = {};
    const int count = hid_read(m_handle, buffer, sizeof buffer);
    if (count <= 0)
        return;
    HEADSET_LOG(Headset::kDebug, "Data read");
    emit readData(Headset::ReportText(buffer, count));
}
