#pragma once
// Test helper: a zip archive made in memory from entries of any name,
// entries that are symbolic links, and entries of a content repeated (large
// ones that compress to little).
#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <vector>

namespace BrexnTest {

struct ZipEntry {
    QString name;
    QByteArray content;
    bool symbolicLink = false; // the content is the link's target
    int repeat = 1;            // the content written so many times over
};

inline QByteArray MakeZip(const std::vector<ZipEntry>& entries)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    QuaZip zip(&device);
    zip.open(QuaZip::mdCreate);
    for (const ZipEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.externalAttr = (entry.symbolicLink ? 0120777u : 0100644u) << 16;
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, info);
        for (int i = 0; i < entry.repeat; ++i)
            file.write(entry.content);
        file.close();
    }
    zip.close();
    return bytes;
}

} // namespace BrexnTest
