/*
 * Checks an archive through a ZipBytes reader in a fixed order, each stage relying only on what
 * the stages before it measured. The stages are the end record at the file's end, then the central
 * directory, which must fill exactly the bytes up to that record, then every member's local header
 * and data span, then the members' order and separation, and last the CRC-32 of every member's
 * bytes. Each stage returns kWhole to go on or its first fault, which CheckZipArchive returns at
 * once. Members lie between offset zero and the directory's offset, so that offset bounds every
 * header and data span. The three ZipBytes readers each refuse a read that does not fit their
 * bytes.
 */
#include "foundation/ZipCheck.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/CFile.h"
#include "foundation/Crc32.h"
#include "foundation/ZipFormat.h"

namespace {

constexpr std::uint16_t kEncryptedFlag = 0x1;
constexpr std::uint16_t kDataDescriptorFlag = 0x8;  // CRC and sizes follow the data; the local header may hold 0
// Bytes read per CRC step, so one buffer of this size serves every member however large.
constexpr int kCrcPiece = 64 * 1024;

// A central header, the name that follows it, and where its data begins; dataStart stays 0 until
// CheckMemberHeaders reads the local header.
struct Entry {
    ZipCentralBody body;
    std::string name;
    long long dataStart = 0;
};

// The end record (found as FindZipEndRecord finds it) and where in the file it begins.
ZipCheck ReadEndRecord(ZipBytes& bytes, long long size, ZipEndRecord* end, long long* recordStart)
{
    // At most the end record plus the longest comment it can count: a file of 100 bytes is read
    // whole, one of a megabyte only in its last 65557 bytes.
    const long long tailSize = std::min<long long>(size, kZipLongestEndTail);
    // A file shorter than one record cannot hold one.
    if (tailSize < kZipEndRecordSize) return ZipCheck::kNoEndRecord;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailSize));
    if (!bytes.ReadAt(size - tailSize, tail.data(), static_cast<int>(tailSize))) return ZipCheck::kUnreadable;
    long long at = 0;
    if (!FindZipEndRecord(tail.data(), tailSize, end, &at)) return ZipCheck::kNoEndRecord;
    *recordStart = size - tailSize + at;
    return ZipCheck::kWhole;
}

// One disk, one count, no comment (the archive reader looks for the end record in the last 22 bytes alone), and the
// directory filling the bytes between its offset and the end record.
bool EndRecordFits(const ZipEndRecord& end, long long directoryEnd)
{
    // The last test holds the count to the bytes there, 46 per header at least: a directory of 92
    // bytes admits at most 2 entries, which bounds the reserve in ReadDirectory.
    return end.disk == 0 && end.directoryDisk == 0 && end.entriesHere == end.entries && end.commentLength == 0 &&
           end.directoryOffset <= directoryEnd && end.directorySize == directoryEnd - end.directoryOffset &&
           end.entries <= end.directorySize / kZipCentralHeaderSize;
}

// The central headers from the directory's offset up to the end record, exactly as many as it counts.
ZipCheck ReadDirectory(ZipBytes& bytes, const ZipEndRecord& end, long long directoryEnd, std::vector<Entry>* entries)
{
    entries->reserve(end.entries);
    long long position = end.directoryOffset;
    std::uint8_t header[kZipCentralHeaderSize];
    for (int i = 0; i < end.entries; ++i) {
        // The fixed part must fit before it is read, and the whole record, with its name, extra
        // field and comment, before the name is read.
        if (position + kZipCentralHeaderSize > directoryEnd) return ZipCheck::kDamagedDirectory;
        if (!bytes.ReadAt(position, header, kZipCentralHeaderSize)) return ZipCheck::kUnreadable;
        if (ZipGet32(header) != kZipCentralSignature) return ZipCheck::kDamagedDirectory;
        Entry entry;
        entry.body.Parse(header + kZipSignatureSize);
        if (position + entry.body.RecordSize() > directoryEnd) return ZipCheck::kDamagedDirectory;
        entry.name.resize(entry.body.nameLength);
        if (!bytes.ReadAt(position + kZipCentralHeaderSize, entry.name.data(), entry.body.nameLength))
            return ZipCheck::kUnreadable;
        // Extra field and comment are stepped over, never read.
        position += entry.body.RecordSize();
        entries->push_back(std::move(entry));
    }
    // The records must end exactly at the end record; bytes left over mean a count or a length
    // disagrees with the file.
    return position == directoryEnd ? ZipCheck::kWhole : ZipCheck::kDamagedDirectory;
}

// The local header says what the central one says: its name and method, and its CRC and sizes unless they follow
// the data.
bool LocalHeaderAgrees(const ZipLocalHeader& local, const ZipCentralBody& central)
{
    // Extra lengths are not compared; the data's start is taken from the local header's own
    // lengths.
    if (local.signature != kZipLocalSignature || local.nameLength != central.nameLength ||
        local.method != central.method)
        return false;
    const bool sameFields =
        local.crc == central.crc && local.compressedSize == central.compressedSize && local.size == central.size;
    const bool deferredFields =
        (local.flags & kDataDescriptorFlag) && local.crc == 0 && local.compressedSize == 0 && local.size == 0;
    return sameFields || deferredFields;
}

// A member's method, its local header and where its data lies; sets its data start.
ZipCheck CheckMemberHeaders(ZipBytes& bytes, long long membersEnd, Entry& entry)
{
    const ZipCentralBody& body = entry.body;
    // Method 0 is stored; any other method, or the encrypted flag, means the bytes cannot be used
    // as they lie.
    if (body.method != 0 || (body.flags & kEncryptedFlag)) return ZipCheck::kCompressedMember;
    // For a stored member both sizes count the same bytes.
    if (body.compressedSize != body.size) return ZipCheck::kDamagedDirectory;
    // membersEnd is the directory's offset. The fixed header is bounded before it is read, the
    // data span after it is parsed, and only then are its fields compared.
    if (static_cast<long long>(body.localOffset) + kZipLocalHeaderSize > membersEnd)
        return ZipCheck::kMemberOutsideFile;
    std::uint8_t header[kZipLocalHeaderSize];
    if (!bytes.ReadAt(body.localOffset, header, kZipLocalHeaderSize)) return ZipCheck::kUnreadable;
    ZipLocalHeader local;
    local.Parse(header);
    // A header at 100 with a 9-byte name and no extra field puts the data at 139.
    entry.dataStart = body.localOffset + local.DataOffset();
    if (entry.dataStart + body.size > membersEnd) return ZipCheck::kMemberOutsideFile;
    if (!LocalHeaderAgrees(local, body)) return ZipCheck::kDamagedDirectory;
    // nameLength already agrees with the central header, and the name lies before dataStart,
    // inside the bounds checked above; the names must match byte for byte.
    std::string localName(local.nameLength, '\0');
    if (!bytes.ReadAt(body.localOffset + kZipLocalHeaderSize, localName.data(), local.nameLength))
        return ZipCheck::kUnreadable;
    return localName == entry.name ? ZipCheck::kWhole : ZipCheck::kDamagedDirectory;
}

// In file order, each member begins after the data of the one before it.
bool MembersApart(const std::vector<Entry>& entries)
{
    // Entries arrive sorted by localOffset, so one pass comparing each member with the one before
    // is enough.
    long long previousEnd = 0;
    for (const Entry& entry : entries) {
        if (entry.body.localOffset < previousEnd) return false;
        // A member at 0 with a 5-byte name and 10 bytes of data ends at 45, so the next must start
        // at 45 or later; two members at one offset always fail, since the first one's data starts
        // after its header.
        previousEnd = entry.dataStart + entry.body.size;
    }
    return true;
}

// Feeds the member's bytes to Crc32Update piece by piece from a running value of 0 and compares
// the result with the central header's CRC. A member of 150000 bytes is read as 65536, 65536 and
// 18928 bytes. An empty member reads nothing and passes only if its stored CRC is 0.
ZipCheck CheckCrc(ZipBytes& bytes, const Entry& entry, std::vector<std::uint8_t>& piece)
{
    std::uint32_t crc = 0;
    for (long long done = 0; done < entry.body.size;) {
        const int n = static_cast<int>(std::min<long long>(kCrcPiece, entry.body.size - done));
        if (!bytes.ReadAt(entry.dataStart + done, piece.data(), n)) return ZipCheck::kUnreadable;
        crc = Crc32Update(crc, piece.data(), static_cast<std::size_t>(n));
        done += n;
    }
    return crc == entry.body.crc ? ZipCheck::kWhole : ZipCheck::kDamagedMember;
}

// Every header is checked before the sort, since the sort and MembersApart need each dataStart.
// The CRC pass comes last, so a malformed archive is refused before any member's data is read in
// full.
ZipCheck CheckEntries(ZipBytes& bytes, long long membersEnd, std::vector<Entry>& entries)
{
    for (Entry& entry : entries)
        if (const ZipCheck result = CheckMemberHeaders(bytes, membersEnd, entry); result != ZipCheck::kWhole)
            return result;
    // File order is also the order CheckZipArchive hands the members out in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.body.localOffset < b.body.localOffset; });
    if (!MembersApart(entries)) return ZipCheck::kOverlappingMembers;
    std::vector<std::uint8_t> piece(kCrcPiece);
    for (const Entry& entry : entries)
        if (const ZipCheck result = CheckCrc(bytes, entry, piece); result != ZipCheck::kWhole) return result;
    return ZipCheck::kWhole;
}

}  // namespace

const char* DescribeZipCheck(ZipCheck result)
{
    switch (result) {
    case ZipCheck::kWhole: return "whole";
    case ZipCheck::kUnreadable: return "cannot be read";
    case ZipCheck::kNoEndRecord: return "is not a zip archive (no end record)";
    case ZipCheck::kDamagedDirectory: return "has a damaged directory";
    case ZipCheck::kCompressedMember: return "has a compressed member (only stored members are read)";
    case ZipCheck::kMemberOutsideFile: return "has a member that reaches past the end of its data";
    case ZipCheck::kOverlappingMembers: return "has members that overlap";
    case ZipCheck::kDamagedMember: return "has a damaged member (its CRC does not match)";
    }
    // Reached only for a value outside the named ones.
    return "?";
}

bool ZipMemoryBytes::ReadAt(long long offset, void* data, int n)
{
    // offset + n may equal Size(), so a read may end on the last byte.
    if (offset < 0 || n < 0 || offset + n > Size()) return false;
    // A zero-byte read inside the bytes succeeds without touching data.
    if (n > 0) std::memcpy(data, m_bytes.data() + offset, static_cast<std::size_t>(n));
    return true;
}

long long ZipFileBytes::Size() { return m_file.GetSize(); }

bool ZipFileBytes::ReadAt(long long offset, void* data, int n)
{
    // Seek takes an int, so offsets past INT_MAX are refused.
    if (offset < 0 || n < 0 || offset > INT_MAX || !m_file.Seek(static_cast<int>(offset))) return false;
    auto* out = static_cast<std::uint8_t*>(data);
    // Read may return fewer bytes than asked; the loop reads on until n are in, and a return of 0
    // or less ends it as a short read.
    for (int got; n > 0; out += got, n -= got)
        if ((got = m_file.Read(out, n)) <= 0) return false;
    return true;
}

bool ZipRangeBytes::ReadAt(long long offset, void* data, int n)
{
    // Checked against the stretch's own size first, so a read cannot leave the stretch, then moved
    // by m_start into the whole.
    return offset >= 0 && n >= 0 && offset + n <= m_size && m_whole.ReadAt(m_start + offset, data, n);
}

ZipCheck CheckZipArchive(ZipBytes& bytes, std::vector<ZipCheckedMember>* members)
{
    const long long size = bytes.Size();
    ZipEndRecord end;
    long long directoryEnd = 0;  // where the end record begins
    if (const ZipCheck result = ReadEndRecord(bytes, size, &end, &directoryEnd); result != ZipCheck::kWhole)
        return result;
    // The end record's fields are tested before any of them is used as an offset.
    if (!EndRecordFits(end, directoryEnd)) return ZipCheck::kDamagedDirectory;
    std::vector<Entry> entries;
    if (const ZipCheck result = ReadDirectory(bytes, end, directoryEnd, &entries); result != ZipCheck::kWhole)
        return result;
    // The members must end where the directory begins.
    if (const ZipCheck result = CheckEntries(bytes, end.directoryOffset, entries); result != ZipCheck::kWhole)
        return result;
    // Filled only when every check passed; on a fault the vector is left as it was.
    if (members) {
        members->clear();
        // Names are moved out of entries, which are not used again.
        for (Entry& entry : entries) members->push_back({std::move(entry.name), entry.dataStart, entry.body.size});
    }
    return ZipCheck::kWhole;
}
