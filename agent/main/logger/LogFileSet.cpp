/*
 * Chooses the file that takes the next write and appends lines or whole files to it. A caller runs
 * OpenOrRotate before WriteLine or AppendFileContent, which throw when nothing is open.
 * OpenOrRotate keeps the current file until it is past its limit or in error; a numbered log then
 * gets its name from NextFileName, which may delete or rename older files. That choice rests on a
 * counted total, refreshed from disk by SetRotation, by a rotation and after trimming. A failed
 * write closes the file, so the next OpenOrRotate opens one anew.
 */
#include "agent/main/logger/LogFileSet.h"

#include "agent/main/logger/LogHeader.h"

#include "core/base/Dir.h"
#include "core/base/File.h"
#include "core/base/TextConversion.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ios>
#include <iostream>

namespace trc {

namespace {

// The file's size, or -1 when it cannot be queried (a missing file).
int64_t SizeOf(const std::string& path)
{
    struct stat info;
    // The -1 keeps a missing file apart from an empty one, which NextFileName counts as taken.
    return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

void EnsureFolder(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        Utils::CDir::CreateDirectoryTree(Utils::MultiByteToWideString(folder.c_str()));
}

} // namespace

CLogFileSet::CLogFileSet(std::string folder, std::string stem, bool startupLog)
    : m_folder(std::move(folder)), m_stem(std::move(stem)), m_startupLog(startupLog)
{
}

CLogFileSet::~CLogFileSet()
{
    Close();
}

void CLogFileSet::SetRotation(int count, int64_t size)
{
    m_fileCount = count > 0 ? count : kDefaultFileCount;
    m_fileSize = size > 0 ? size : kDefaultFileSize;
    m_totalLimit = m_fileCount * m_fileSize;
    RecountTotalSize();
}

std::string CLogFileSet::FileName(int index) const
{
    return m_folder + "/" + m_stem + std::to_string(index) + ".txt";
}

void CLogFileSet::OpenOrRotate(bool withHeader)
{
    // The start-up log grows on while it is open.
    const int64_t limit = m_rotateLimit > 0 ? m_rotateLimit : m_fileSize;
    // A position equal to the limit still takes one more line; only a larger one moves on. A
    // stream in error is left at any size, the start-up log's too.
    if (m_file && !ferror(m_file) && (m_startupLog || ftell(m_file) <= limit))
        return;
    const bool rotating = m_file != nullptr;
    Close();
    // The counted total follows what is on disk, also when files were
    // appended to or removed behind the logger's back.
    if (rotating)
        RecountTotalSize();
    std::string name;
    if (m_startupLog) {
        name = m_folder + "/" + m_stem + ".txt";
        const int64_t size = SizeOf(name);
        if (size >= kStartupLogLimit)
            std::remove(name.c_str());
    } else {
        name = NextFileName();
    }
    EnsureFolder(m_folder);
    m_file = Utils::OpenPrivateFile(name.c_str(), "a");
    if (!m_file)
        throw std::ios_base::failure("Can not open log file " + name + ": " + std::strerror(errno));
    if (withHeader) {
        // The header's lines end with their own line ends.
        const std::string header = SystemInfoHeader();
        // WriteLine adds a line end itself, so the header's last one is cut to avoid an empty
        // line.
        WriteLine(header.substr(0, header.size() - 1));
    }
}

void CLogFileSet::WriteLine(const std::string& line)
{
    if (!m_file)
        throw std::ios_base::failure("No log file is open");
    const bool written =
        fwrite(line.data(), 1, line.size(), m_file) == line.size() && fputc('\n', m_file) != EOF && fflush(m_file) == 0;
    if (!written) {
        Close();
        throw std::ios_base::failure("Can not write the log file: " + std::string(std::strerror(errno)));
    }
}

bool CLogFileSet::AppendFileContent(const std::string& path)
{
    if (!m_file)
        throw std::ios_base::failure("No log file is open");
    FILE* source = fopen(path.c_str(), "r");
    if (!source)
        return false;
    char buffer[65536];
    size_t read;
    bool written = true;
    while (written && (read = fread(buffer, 1, sizeof buffer, source)) > 0)
        written = fwrite(buffer, 1, read, m_file) == read;
    fclose(source);
    if (!written || fflush(m_file) != 0) {
        Close();
        throw std::ios_base::failure("Can not write the log file: " + std::string(std::strerror(errno)));
    }
    return true;
}

void CLogFileSet::Relocate(std::string folder, std::string stem)
{
    Close();
    m_folder = std::move(folder);
    m_stem = std::move(stem);
    // Cleared so that the next OpenOrRotate picks a numbered file.
    m_startupLog = false;
}

void CLogFileSet::Close()
{
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

std::string CLogFileSet::NextFileName()
{
    if (m_totalSize >= m_totalLimit)
        return FileName(TrimToTotalLimit());
    // Takes the first missing index, even if earlier files have room left. When all exist, the
    // last one is appended to while it is below the file size; otherwise the shift moves it down
    // and frees its name.
    for (int i = 0; i < m_fileCount; ++i) {
        std::string name = FileName(i);
        const int64_t size = SizeOf(name);
        if (size < 0)
            return name;
        if (size >= m_fileSize && i == m_fileCount - 1)
            ShiftFiles();
    }
    return FileName(m_fileCount - 1);
}

uint16_t CLogFileSet::ShiftFiles()
{
    const std::string first = FileName(0);
    if (std::remove(first.c_str()) != 0)
        std::cerr << "Can not remove " << first;
    uint16_t count = 0;
    for (int i = 1; i < m_fileCount; ++i) {
        const std::string from = FileName(i);
        // count is the next index to fill and stays below i, so no rename lands on a file still to
        // be moved. With files 1 and 3 present and 2 missing, 1 becomes 0, 3 becomes 1, and the
        // result is 2.
        if (std::rename(from.c_str(), FileName(count).c_str()) == 0)
            ++count;
        else
            std::cerr << "Can't rename " << from << std::endl;
    }
    return count;
}

uint16_t CLogFileSet::TrimToTotalLimit()
{
    // Files deleted by someone else cannot bring a stale total down: the
    // trimming ends after the file count's indices and counts again.
    for (int k = 0; m_totalSize >= m_totalLimit && k < m_fileCount; ++k) {
        // With four files of 1,048,576 bytes and the default limit of 4,194,304, file 0 goes, the
        // total falls to 3,145,728 and the loop ends; the shift then moves three files and gives
        // index 3.
        const std::string name = FileName(k);
        const int64_t size = SizeOf(name);
        if (size > 0)
            m_totalSize -= size;
        std::remove(name.c_str());
    }
    const uint16_t next = ShiftFiles();
    RecountTotalSize();
    return next;
}

void CLogFileSet::RecountTotalSize()
{
    m_totalSize = 0;
    for (int i = 0; i < m_fileCount; ++i) {
        const int64_t size = SizeOf(FileName(i));
        if (size > 0)
            m_totalSize += size;
    }
}

} // namespace trc
