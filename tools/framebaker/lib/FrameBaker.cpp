/*
 * Turns a .png or .tga picture into a baked frame file, or a list of pictures into one sequence
 * file. ReadPicture picks the decoder by extension and yields a 32-bit CFrame. ApplyBakeSteps sets
 * its origin and runs the process chain. EncodeFrameFile or CSequence then serialises the result
 * into memory before WriteBytes puts it on disk. Each step reports failure through the shared
 * error string and a false or null return, and the callers stop at the first failure.
 */
#include "FrameBaker.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "blit/BlitType.h"
#include "foundation/CFileBuf.h"
#include "foundation/FileFlags.h"
#include "foundation/FileFunctions.h"
#include "foundation/Object.h"
#include "frames/Frame.h"
#include "frames/FrameProcess.h"
#include "frames/Sequence.h"
#include "frames/StandAloneFrame.h"
#include "frames/Tga.h"

namespace framebaker {

namespace {

// An unopened or unreadable file yields an empty vector, so ReadTga sees a zero-length buffer
// rather than a separate open error.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only the text side is lowercased, so the tail must be given in lowercase: "Sky.PNG" matches
// ".png", but nothing matches ".PNG".
bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size()) return false;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

std::unique_ptr<CFrame> ReadPng(const std::string& path, std::string& error)
{
    png_image image;
    // libpng's simplified API needs a zeroed png_image with only the version set before
    // begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return nullptr;
    }
    // Setting the format after the header is read makes finish_read convert any PNG colour type to
    // four bytes per pixel in B, G, R, A order, matching the 32-bit frame created below.
    image.format = PNG_FORMAT_BGRA;
    auto frame = std::make_unique<CFrame>();
    // Sizes above 65535 are refused before any pixels are used, and a failed Create gets the same
    // message.
    if (image.width > 0xFFFF || image.height > 0xFFFF || !frame->Create(image.width, image.height, 32)) {
        png_image_free(&image);
        error = path + ": the picture is too large";
        return nullptr;
    }
    // A row stride of 0 lets libpng derive it as width × 4, so a 100×50 picture arrives as 50
    // packed rows of 400 bytes. No background colour is passed, so alpha is kept.
    if (!png_image_finish_read(&image, nullptr, frame->GetPixels(), 0, nullptr)) {
        error = path + ": " + image.message;
        return nullptr;
    }
    return frame;
}

std::unique_ptr<CFrame> ReadTga(const std::string& path, std::string& error)
{
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    TgaHeader header;
    // The header is checked on its own first, so an unsupported kind of picture gets a different
    // message from damaged data.
    if (!ReadTgaHeader(bytes.data(), bytes.size(), header) || !header.IsAccepted()) {
        error = path + ": not a 24- or 32-bit TGA";
        return nullptr;
    }
    auto frame = std::make_unique<CFrame>();
    // Decoded at 32 bits, the same depth ReadPng produces, so later steps see one pixel format.
    if (!DecodeTgaIntoFrame(*frame, bytes.data(), bytes.size(), path.c_str(), nullptr, 32)) {
        error = path + ": the TGA is damaged";
        return nullptr;
    }
    return frame;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // The library writes a relative path only inside its working folder; the tool's output may lie anywhere.
    std::error_code failed;
    // If the path cannot be made absolute, `failed` is set and the code falls through to the same
    // message as a failed write.
    const std::string absolute = std::filesystem::absolute(path, failed).string();
    if (!failed && WriteDiskFileAtomically(absolute.c_str(), kFileAbsolute | kFileMakeFolders, bytes.data(),
                                           static_cast<int>(bytes.size())))
        return true;
    error = path + ": cannot be written";
    return false;
}

}  // namespace

std::unique_ptr<CFrame> ReadPicture(const std::string& path, std::string& error)
{
    // Matching ignores case, so "hud.TGA" goes to ReadTga. Any other extension fails without
    // opening the file.
    if (EndsWithNoCase(path, ".png")) return ReadPng(path, error);
    if (EndsWithNoCase(path, ".tga")) return ReadTga(path, error);
    error = path + ": only .png and .tga pictures are baked";
    return nullptr;
}

bool ReadDescription(const std::string& path, FrameOptions& options, std::string& error)
{
    // A missing file and an object of another class end in the same error, since dynamic_cast of a
    // null pointer is also null.
    std::unique_ptr<CObject> object(CObject::CreateFromFile(path.c_str(), kFileAbsolute, false, nullptr));
    auto* frame = dynamic_cast<CStandAloneFrame*>(object.get());
    if (!frame) {
        error = path + ": not a CStandAloneFrame description";
        return false;
    }
    // Only the three flags and the quality are taken; the hot spot and crop fields of options keep
    // whatever the caller set.
    const int flags = frame->GetOptions();
    options.centerHotSpot = (flags & CStandAloneFrame::kCenterHotSpot) != 0;
    options.blackBiased = (flags & CStandAloneFrame::kLoadBlackBiased) != 0;
    options.lossless = (flags & CStandAloneFrame::kLossLess) != 0;
    options.quality = frame->GetQuality();
    return true;
}

bool ApplyBakeSteps(CFrame& frame, const FrameOptions& options)
{
    // The origin is the negated hot spot: a hot spot of (12, 30) gives origin (-12, -30).
    if (options.hasHotSpot) frame.SetOrigin(-options.hotSpotX, -options.hotSpotY);
    FrameProcessChain chain;
    chain.SetTargetBitDepth(32);
    // Steps run in the order added: alpha floor, then the optional crop, then exactly one of black
    // bias or unpremultiply.
    chain.AddStep(FrameProcess::kAlphaFloor);
    if (options.crop) chain.AddStep(FrameProcess::kCrop);
    chain.AddStep(options.blackBiased ? FrameProcess::kBlackBias : FrameProcess::kUnpremultiply);
    // The chain's result is only returned, so centring below still runs after a failed chain.
    // Centring replaces any explicit hot spot; a 41×20 result gets origin (-20, -10).
    const bool processed = chain.Apply(frame);
    // The centre is that of the cropped picture.
    if (options.centerHotSpot && frame.GetPixels())
        frame.SetOrigin(-(frame.GetWidth() >> 1), -(frame.GetHeight() >> 1));
    return processed;
}

std::vector<std::uint8_t> EncodeFrameFile(CFrame& frame, const FrameOptions& options)
{
    CMemoryFileBuf stream;
    // The file starts with the origin as two native-order 32-bit integers, x then y, followed by
    // the frame cache.
    const std::int32_t hotSpot[2] = {frame.GetOriginX(), frame.GetOriginY()};
    stream.Write(hotSpot, sizeof hotSpot);
    // An empty vector is the failure signal; BakeFrame reads it as an encoding error.
    if (!frame.WriteFrameCache(stream, options.quality, options.lossless)) return {};
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.Size());
}

bool BakeFrame(const std::string& input, const std::string& output, const FrameOptions& options, std::string& error)
{
    std::unique_ptr<CFrame> frame = ReadPicture(input, error);
    if (!frame) return false;
    // A frame left without pixels counts as failure here, whereas BakeSequence keeps it as an
    // empty slot.
    if (!ApplyBakeSteps(*frame, options) || !frame->GetPixels()) {
        error = input + ": nothing is left of the picture after its load steps";
        return false;
    }
    const std::vector<std::uint8_t> bytes = EncodeFrameFile(*frame, options);
    if (bytes.empty()) {
        error = input + ": the frame could not be encoded";
        return false;
    }
    return WriteBytes(output, bytes, error);
}

bool BakeSequence(const std::vector<std::string>& inputs, const std::string& output, const SequenceOptions& options,
                  std::string& error)
{
    CSequence sequence;
    sequence.SetFrameRate(options.framesPerSecond);
    // The blit type name is looked up before any picture is read, so a bad name costs no decoding.
    // A negative index means it was not found.
    const int blitType = GetBlitTypeList().Find(options.blitType.c_str());
    if (blitType < 0) {
        error = "unknown blit type \"" + options.blitType + "\"";
        return false;
    }
    sequence.SetBlitTypeIndex(blitType);
    for (const std::string& input : inputs) {
        // The first unreadable picture aborts the whole sequence, with ReadPicture's message left
        // in error.
        std::unique_ptr<CFrame> frame = ReadPicture(input, error);
        if (!frame) return false;
        // A picture with nothing drawn is an empty slot of the sequence.
        ApplyBakeSteps(*frame, options.frame);
        // ApplyBakeSteps' result is ignored here. Each input adds exactly one frame or null, so
        // slot n always belongs to inputs[n].
        sequence.AddFrame(frame->GetPixels() ? std::move(frame) : nullptr);
    }
    CMemoryFileBuf stream;
    // The whole sequence is encoded in memory first, so the output is not touched when encoding
    // fails.
    if (!sequence.WriteSequenceFile(stream, options.frame.quality, options.frame.lossless, true)) {
        error = output + ": the sequence could not be encoded";
        return false;
    }
    return WriteBytes(output, std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.Size()), error);
}

}  // namespace framebaker
