// Checks a zip archive whole before anything of it is used: its end record, every central and local header, that
// every member is stored, lies inside the members' part of the file and shares no byte with another, and every
// member's CRC-32. Every count, size and offset read from the archive is measured against the bytes that are there
// before anything is read or kept for it. Archives from the network and from other programs' folders are checked
// with it; the library's own archives are read by ZipArchive as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFile;

enum class ZipCheck : int {
    kWhole = 0,
    kUnreadable,          // the file cannot be opened or a read falls short
    kNoEndRecord,         // no end record whose comment reaches the end of the file
    kDamagedDirectory,    // the end record, a central header or a local header contradicts the file or another
    kCompressedMember,    // a member is compressed or encrypted: the library reads stored members only
    kMemberOutsideFile,   // a member's header or data reaches past the members' part of the file
    kOverlappingMembers,  // two members share bytes or a local header
    kDamagedMember,       // a member's bytes do not give its CRC-32
};

// A few words for a log line.
const char* DescribeZipCheck(ZipCheck result);

// The bytes of an archive, read at any offset.
class ZipBytes {
public:
    virtual ~ZipBytes() = default;
    virtual long long Size() = 0;
    // False unless all n bytes were read.
    virtual bool ReadAt(long long offset, void* data, int n) = 0;
};

class ZipMemoryBytes final : public ZipBytes {
public:
    explicit ZipMemoryBytes(std::string_view bytes) : m_bytes(bytes) {}
    long long Size() override { return static_cast<long long>(m_bytes.size()); }
    bool ReadAt(long long offset, void* data, int n) override;

private:
    std::string_view m_bytes;
};

class ZipFileBytes final : public ZipBytes {
public:
    explicit ZipFileBytes(CFile& file) : m_file(file) {}
    long long Size() override;
    bool ReadAt(long long offset, void* data, int n) override;

private:
    CFile& m_file;
};

// A stretch of other bytes, such as the data of a member that is itself an archive.
class ZipRangeBytes final : public ZipBytes {
public:
    ZipRangeBytes(ZipBytes& whole, long long start, long long size) : m_whole(whole), m_start(start), m_size(size) {}
    long long Size() override { return m_size; }
    bool ReadAt(long long offset, void* data, int n) override;

private:
    ZipBytes& m_whole;
    long long m_start;
    long long m_size;
};

// A member of an archive that passed the check.
struct ZipCheckedMember {
    std::string name;  // the stored name, all of its bytes
    long long dataStart = 0;
    std::uint32_t size = 0;
};

// kWhole, with the members in file order, or the first fault found.
ZipCheck CheckZipArchive(ZipBytes& bytes, std::vector<ZipCheckedMember>* members = nullptr);
