/*
 * Turns HID reports from bytes to text and back and looks up a model's report tables in
 * kHidModels, exactly by name or by a name contained in the device's.
 */
#include "agent/ui/appmanagers/headset/HidReport.h"

#include <QStringList>

#include "agent/ui/appmanagers/headset/HidModelTable.h"

namespace Headset {

QString ReportText(const unsigned char* data, int length)
{
    QStringList bytes;
    for (int i = 0; i < length; ++i)
        bytes << QStringLiteral("0x") + QString::number(data[i], 16);
    return bytes.join(QLatin1Char(' '));
}

QByteArray ReportBytes(const QString& text, int size)
{
    QByteArray bytes(size, '\0');
    const QStringList tokens = text.split(QLatin1Char(' '));
    // Base 16 accepts the "0x" prefix: "0x8 0x2" with size 4 gives the bytes 8, 2, 0, 0.
    for (int i = 0; i < tokens.size() && i < size; ++i) {
        bool ok = false;
        const uint value = tokens[i].toUInt(&ok, 16);
        bytes[i] = static_cast<char>(ok ? value : 0);
    }
    return bytes;
}

bool IsSupportedModel(const QString& name)
{
    for (const HidModel& model : kHidModels) {
        if (name == QLatin1String(model.name))
            return true;
    }
    return false;
}

static ReportTable ToTable(const char* const (&reports)[9])
{
    ReportTable table;
    for (int key = 0; key < 9; ++key) {
        // A null entry gets no key at all, not an empty text.
        if (reports[key])
            table.insert(key, QLatin1String(reports[key]));
    }
    return table;
}

ModelTables TablesFor(const QString& deviceName)
{
    for (const HidModel& model : kHidModels) {
        // The first match wins, so a model name that contains another must stand before it in
        // kHidModels.
        if (deviceName.contains(QLatin1String(model.name), Qt::CaseSensitive))
            return {ToTable(model.input), ToTable(model.output)};
    }
    return {};
}

} // namespace Headset
