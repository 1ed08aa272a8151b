#pragma once
// Reports as the HID adaptor handles them: each byte, report id first, as
// "0x" and its lower-case hexadecimal value, joined by single spaces
// ("0x8 0x2"); and the supported models with their report tables.
#include <QByteArray>
#include <QMap>
#include <QString>

namespace Headset {

using ReportTable = QMap<int, QString>; // key 0 to 8 → report text

struct ModelTables {
    ReportTable input;
    ReportTable output;
};

QString ReportText(const unsigned char* data, int length);
// The bytes of a report text for a write of `size` bytes: tokens that do not
// parse give 0, tokens beyond `size` are dropped, the rest is zero.
QByteArray ReportBytes(const QString& text, int size);

// Whether the name is exactly that of a supported model.
bool IsSupportedModel(const QString& name);
// The tables of the first supported model whose name the device name
// contains; empty tables when none.
ModelTables TablesFor(const QString& deviceName);

} // namespace Headset
