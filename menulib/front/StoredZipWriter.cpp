/*
 * Writes a zip archive straight to its file while the central directory grows in memory. Create
 * resets all state and opens the file; each AddMember writes a local header, the name and the
 * data, then appends the matching central entry; Finish appends the directory and the end record,
 * syncs and closes. The first failure is kept with its errno, and every later write does nothing.
 * Offsets are counted in 64 bits, so that growth past the format's 32-bit fields is caught before
 * any cast.
 */
#include "front/StoredZipWriter.h"

#include <cerrno>
#include <limits>

#include "foundation/Crc32.h"

namespace {

constexpr std::uint16_t kVersionNeeded = 10;
constexpr std::uint16_t kVersionMadeBy = 42;
// The format's offset and size fields are 32-bit; any position past this cannot be written into
// them.
constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::uint32_t>::max();

}  // namespace

bool StoredZipWriter::Create(const char* path)
{
    m_directory.clear();
    m_offset = m_count = 0;
    m_path = path;
    m_failure = {};
    m_failed = false;
    if (!m_file.Open(path, kFileAbsolute | kFileCreate | kFileWrite)) Fail("create");
    return !m_failed;
}

void StoredZipWriter::Fail(const char* step)
{
    if (!m_failed) NoteFailedStep(&m_failure, step, m_path);
    m_failed = true;
}

bool StoredZipWriter::Put(const void* data, std::size_t n)
{
    if (m_failed) return false;
    // CFile::Write takes an int count, so a larger block is refused with EFBIG instead of being
    // cut.
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        errno = EFBIG;
        Fail("write");
    } else if (m_file.Write(data, static_cast<int>(n)) != static_cast<int>(n)) {
        Fail("write");
    }
    m_offset += n;
    return !m_failed;
}

bool StoredZipWriter::AddMember(const std::string& name, const void* data, std::uint32_t size, std::uint16_t dosTime,
                                std::uint16_t dosDate)
{
    // The end record counts members in 16 bits: when m_count already stands at 65535, the next
    // member is refused.
    if (name.size() > std::numeric_limits<std::uint16_t>::max() ||
        m_count == std::numeric_limits<std::uint16_t>::max() ||
        m_offset + kZipLocalHeaderSize + name.size() + size > kLargestOffset) {
        // errno is set before Fail, so that the noted step carries EFBIG and not a stale value.
        errno = EFBIG;
        Fail("write");
    }
    if (m_failed) return false;
    ZipCentralBody body;
    body.versionMadeBy = kVersionMadeBy;
    body.versionNeeded = kVersionNeeded;
    body.time = dosTime;
    body.date = dosDate;
    body.crc = Crc32(data, size);
    body.compressedSize = body.size = size;
    body.nameLength = static_cast<std::uint16_t>(name.size());
    // This fits, because the check above kept this member's end, and so its start, within 32 bits.
    body.localOffset = static_cast<std::uint32_t>(m_offset);

    std::uint8_t local[kZipLocalHeaderSize];
    body.StoreLocalHeader(local);
    if (!Put(local, sizeof local) || !Put(name.data(), name.size()) || !Put(data, size)) return false;

    // The central entry is kept only after the member's bytes are written, so the directory never
    // names a member missing from the file.
    const std::size_t at = m_directory.size();
    m_directory.resize(at + kZipCentralHeaderSize);
    body.StoreHeader(m_directory.data() + at);
    m_directory.insert(m_directory.end(), name.begin(), name.end());
    ++m_count;
    return true;
}

bool StoredZipWriter::Finish()
{
    ZipEndRecord end;
    // This cannot be cut, because AddMember stops at 65535 members.
    end.entriesHere = end.entries = static_cast<std::uint16_t>(m_count);
    end.directorySize = static_cast<std::uint32_t>(m_directory.size());
    end.directoryOffset = static_cast<std::uint32_t>(m_offset);
    if (m_offset + m_directory.size() + kZipEndRecordSize > kLargestOffset) {
        errno = EFBIG;
        Fail("write");
    }
    std::uint8_t record[kZipEndRecordSize];
    end.Store(record);
    // The sync runs only when both writes worked. Close runs in every case, so the handle is
    // released even after a failure.
    if (Put(m_directory.data(), m_directory.size()) && Put(record, sizeof record) && !m_file.SyncToDisk()) Fail("sync");
    if (!m_file.Close()) Fail("close");
    return !m_failed;
}
