/*
 * Opens FreeType faces from font files read through the toolkit's file stream. All live faces
 * share one FreeType library, and the count of open faces decides when it is created and freed.
 * Any failure ends the program through FontFatal. The file also keeps a once-scanned list of .ttf
 * files in the resources folder.
 */
#include "ui/TrueTypeFace.h"

#include <cstdio>

#include "foundation/FatalMessage.h"
#include "foundation/FontStream.h"

namespace {

constexpr const char* kFontFolder = "Resources/";
constexpr int kFontStreamFlags = kFileArchiveFile | kFileOwnHandle | kFileRead;  // 0x414

FT_Library g_library = nullptr;
int g_openFaces = 0;

FT_Library AcquireLibrary()
{
    // The library is created only when no face holds it.
    if (g_openFaces == 0 && !g_library) {
        const FT_Error error = FT_Init_FreeType(&g_library);
        if (error) FontFatal("Could not initialize FreeType library", error);
    }
    return g_library;
}

void ReleaseLibrary()
{
    if (g_openFaces > 0) --g_openFaces;
    // When the last face goes, the library is freed; the next face creates it again.
    if (g_openFaces == 0 && g_library) {
        FT_Done_FreeType(g_library);
        g_library = nullptr;
    }
}

}  // namespace

void FontFatal(const char* what, int error)
{
    char text[600];
    // The error is printed as four hex digits, so error 1 shows as 0x0001.
    std::snprintf(text, sizeof text, "%s\n  error = 0x%04x\n", what, error);
    FatalMessageAndExit("FATAL ERROR", text, kFontFatalExitCode);
}

TrueTypeFace::TrueTypeFace(const char* path, float pointSize) : m_pointSize(pointSize)
{
    FT_Library library = AcquireLibrary();
    // The code starts as an error, so a file that fails to open takes the failure path below.
    FT_Error error = 1;
    if (m_file.Open(path, kFontStreamFlags)) {
        m_stream.descriptor.pointer = &m_file;
        m_stream.size = static_cast<unsigned long>(m_file.GetSize());
        m_stream.read = FontStreamRead;
        m_stream.close = FontStreamClose;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &m_stream;
        error = FT_Open_Face(library, &args, 0, &m_face);
    }
    if (error || !m_face) {
        char what[520];
        std::snprintf(what, sizeof what, "%s is not a font file or could not be opened", path);
        // The library is freed when no other face uses it, before the program exits.
        if (g_openFaces == 0 && g_library) {
            FT_Done_FreeType(g_library);
            g_library = nullptr;
        }
        FontFatal(what, 0);
    }
    // FreeType sizes are 26.6 fixed point, so 12 points become 768; at 72 dpi one point is one
    // pixel.
    const auto size = static_cast<FT_F26Dot6>(pointSize * 64.0f);
    FT_Set_Char_Size(m_face, size, size, 72, 72);
    // A face is counted only after it has opened.
    ++g_openFaces;
}

TrueTypeFace::~TrueTypeFace()
{
    FT_Done_Face(m_face);
    ReleaseLibrary();
    m_file.Close();
}

int TrueTypeFace::GetOpenFaceCount() { return g_openFaces; }

FileEnumerator& GetTrueTypeFontList()
{
    static FileEnumerator list;
    return list;
}

void ScanTrueTypeFonts()
{
    // The scan runs once per process; later calls keep the first list.
    static bool scanned = false;
    if (scanned) return;
    scanned = true;
    GetTrueTypeFontList().Scan(FileSearchSpec(kFontFolder, "ttf", FileSearchSpec::kSkipDashedFolders), 0);
}

CString TrueTypeFontPath(int index)
{
    FileEnumerator& list = GetTrueTypeFontList();
    // An out-of-range index gives only the folder path.
    return index >= 0 && index < list.Count() ? list.GetName(index) : CString(kFontFolder);
}
