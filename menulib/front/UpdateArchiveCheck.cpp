/*
 * Decides whether a downloaded update archive, or a single archive file, is whole.
 * CheckUpdateArchive checks the outer archive first, then checks each part member's byte range
 * again as an archive of its own. CheckArchiveFile opens the file and picks one of the two checks,
 * and IsWholeUpdateFile turns the result into a bool and reports any refusal.
 */
#include "front/UpdateArchiveCheck.h"

#include "foundation/CFile.h"
#include "foundation/CString.h"
#include "foundation/FileFlags.h"
#include "platform/debug_output.h"

namespace {

// Whether the member is one of the parts, compared as the archive reader compares names: up to the first zero
// byte, without regard to case.
bool IsPartMember(const ZipCheckedMember& member)
{
    const CString name(member.name.c_str());
    for (const char* part : kUpdateParts) {
        CString partMember(part);
        partMember.Append(".upd");
        if (name.CompareNoCase(partMember) == 0) return true;
    }
    return false;
}

void ReportRefused(const std::string& path, ZipCheck result)
{
    const std::string line = "Update: " + path + " " + DescribeZipCheck(result) + "; the update is not installed.\n";
    platform::OutputNotice(line.c_str());
}

}  // namespace

ZipCheck CheckUpdateArchive(ZipBytes& bytes)
{
    std::vector<ZipCheckedMember> members;
    // The member list, with each dataStart and size, is trusted only after the outer archive is
    // found whole.
    if (const ZipCheck result = CheckZipArchive(bytes, &members); result != ZipCheck::kWhole) return result;
    for (const ZipCheckedMember& member : members) {
        // Members that are not parts, such as other files carried along, are not checked again.
        if (!IsPartMember(member)) continue;
        // The part is checked as a view of the outer bytes, with no copy made.
        ZipRangeBytes part(bytes, member.dataStart, member.size);
        if (const ZipCheck result = CheckZipArchive(part); result != ZipCheck::kWhole) return result;
    }
    return ZipCheck::kWhole;
}

ZipCheck CheckArchiveFile(const std::string& path, bool withParts)
{
    CFile file;
    // A file that cannot be opened is a check result, not a failed step.
    if (!file.Open(path.c_str(), kFileAbsolute | kFileRead)) return ZipCheck::kUnreadable;
    ZipFileBytes bytes(file);
    return withParts ? CheckUpdateArchive(bytes) : CheckZipArchive(bytes);
}

bool IsWholeUpdateFile(const std::string& path, bool withParts)
{
    const ZipCheck result = CheckArchiveFile(path, withParts);
    if (result == ZipCheck::kWhole) return true;
    ReportRefused(path, result);
    return false;
}
