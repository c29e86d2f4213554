// Archives for the update tests, written with the library's own stored-zip writer, and their reading back by an
// independent reader (Python's zipfile).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "LibraryFolder.h"
#include "ZipFixture.h"
#include "front/StoredZipWriter.h"

namespace fronttest {

using Members = std::map<std::string, std::string>;

inline void WriteArchive(const std::string& path, const Members& members)
{
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
    StoredZipWriter writer;
    ASSERT_TRUE(writer.Create(path.c_str()));
    for (const auto& [name, data] : members)
        ASSERT_TRUE(writer.AddMember(name, data.data(), static_cast<std::uint32_t>(data.size()), 0x6000, 0x5A21));
    ASSERT_TRUE(writer.Finish());
}

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;  // what zip tools write by default

// The bytes of an archive of the members, each written with the method.
inline std::string ArchiveOf(const Members& members, std::uint16_t method)
{
    std::vector<zipfixture::Member> list;
    for (const auto& [name, data] : members) list.push_back({name, data, "", "", method});
    return zipfixture::Build(list);
}

// The archive with one byte of a member's data changed, as a transfer can damage it.
inline std::string WithDataByteChanged(std::string archive, const std::string& data)
{
    archive[archive.find(data)] ^= 0x20;
    return archive;
}

// The archive with the named member's directory entry claiming a size past the end of the file.
inline std::string WithSizePastTheEnd(std::string archive, const std::string& name)
{
    const std::size_t directory = archive.find("PK\x01\x02");
    const std::size_t entry = archive.rfind("PK\x01\x02", archive.find(name, directory));
    zipfixture::Patch32(archive, entry + zipfixture::kCentralCompressedSize, 0x7FFFFFF0);
    zipfixture::Patch32(archive, entry + zipfixture::kCentralSize, 0x7FFFFFF0);
    return archive;
}

inline std::string VersionRecord(int version)
{
    return Record("CAssetVersionInfo", "\tVersion Number=" + std::to_string(version) + "\r\n");
}

// Runs a Python check with zipfile imported and the arguments in argv; true when it exits with 0.
inline bool PythonZipCheck(const std::string& script, const std::string& arguments)
{
    const std::string command = "python3 -c 'import sys, zipfile\n" + script + "' " + arguments;
    return std::system(command.c_str()) == 0;
}

}  // namespace fronttest
