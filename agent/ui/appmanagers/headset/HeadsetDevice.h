#pragma once
// One headset device as an adaptor lists it; the empty record stands for
// no device.
#include <QList>
#include <QString>

struct HeadsetDevice {
    int vendorId = 0;
    int productId = 0;
    QString name; // the key by which devices are chosen
    QString path; // the system's device path
};

using HeadsetDeviceList = QList<HeadsetDevice>;
