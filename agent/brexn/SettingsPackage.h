#pragma once
// The control manager's settings package: a zip archive whose entries are
// paths relative to the settings folder F (its "settings" and "WEQ"
// subfolders), with "\" or "/" as separator. Background tasks of the
// accessor; they touch only the file system and the buffers handed to them
// and return a BREXNAdaptorError code.
//
// Unpacking replaces F's "settings" and "WEQ" as a whole or not at all: the
// package goes into a staging folder first, and only a package that
// unpacked completely takes their place. An entry whose name is absolute,
// has a drive prefix or a ".." component, or that is a symbolic link, makes
// the package refused: nothing of it is written outside the staging folder
// and the previous content stays. So does a package that unpacks to more
// than 32 MiB in one entry or 64 MiB on disk in all (each file in whole
// blocks with one more for its inode, and a block per folder), by the sizes
// its entries declare (then nothing is unpacked) or by what they inflate
// to, and one of more than 4,096 entries.
#include <QByteArray>
#include <QString>

class QBuffer;

namespace Brexn {

// Unpacks the package into the folder; files directly inside "settings"
// and "WEQ" become owner-read and owner-write only. 7 for an empty folder
// path, 101 for an empty, damaged or refused package or a file error.
int doUnzip(const QByteArray& package, const QString& folder);

// Packs the folder (recursively, names relative to it) into the buffer,
// then removes its "settings" and "WEQ". 1 without a buffer, 7 for an empty
// folder path, 101 when the archive cannot be written.
int doZip(QBuffer* buffer, const QString& folder);

// Deletes the folder with everything in it; nothing for an empty path or a
// missing folder. Failures are ignored.
void RemoveDirectoryTree(const QString& path);

} // namespace Brexn
