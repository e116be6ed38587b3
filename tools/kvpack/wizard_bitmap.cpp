// Checks of the wizard bitmap's headers against what the module's painter assumes.
#include "tools/kvpack/wizard_bitmap.h"

namespace {

// The file header is 14 bytes and the BITMAPINFOHEADER 40, so together they need 54 bytes; the
// field reads below use offsets 10 to 49, all inside that span.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Little-endian read of two bytes; the caller must keep at + 1 inside bytes, which the size check
// in WizardBitmapProblem does for every offset used.
uint32_t U16(const std::vector<uint8_t> &b, size_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8;
}

uint32_t U32(const std::vector<uint8_t> &b, size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

}  // namespace

std::string WizardBitmapProblem(const std::vector<uint8_t> &bytes)
{
    // Checking the size first lets every later header read go ahead without its own bounds check.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        return "is not a BMP file (it does not begin with \"BM\" and a bitmap header)";
    }
    uint32_t pixelOffset = U32(bytes, 10);
    uint32_t headerSize = U32(bytes, 14);
    // Read as signed so that a top-down bitmap's negative height is shown as negative in the
    // message.
    int32_t width = (int32_t)U32(bytes, 18);
    int32_t height = (int32_t)U32(bytes, 22);
    uint32_t planes = U16(bytes, 26), bits = U16(bytes, 28);
    uint32_t compression = U32(bytes, 30), colorsUsed = U32(bytes, 46);
    if (headerSize != kInfoHeaderSize) {
        return "has a " + std::to_string(headerSize) + "-byte bitmap header; the wizard draws only BMP files with the "
               "40-byte Windows 3 header (save it as a Windows BMP without colour-space information)";
    }
    if (width <= 0 || height <= 0) {
        return "has a width of " + std::to_string(width) + " and a height of " + std::to_string(height) +
               "; the wizard needs both positive (rows stored bottom-up)";
    }
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        return "has " + std::to_string(bits) + " bits per pixel in " + std::to_string(planes) +
               " planes; the wizard draws 1, 4, 8, 16, 24 or 32 bits in one plane";
    }
    if (compression != 0) {
        return "is compressed or uses colour masks; save it uncompressed (BI_RGB)";
    }
    // Above 256 is refused at any depth; at 4 bits, a count above 16 is refused too.
    if (colorsUsed > 256 || (bits <= 8 && colorsUsed > (1u << bits))) {
        return "claims " + std::to_string(colorsUsed) + " colours, more than its " + std::to_string(bits) +
               " bits per pixel can use";
    }
    // A zero count means the full table for 8 bits or fewer: 8 bits gives 256 entries, so the
    // pixels must start at 14 + 40 + 1024 = 1078; 24 bits has no table, giving 54.
    uint32_t colors = colorsUsed != 0 ? colorsUsed : bits <= 8 ? 1u << bits : 0;
    uint32_t expectedOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colors;
    if (pixelOffset != expectedOffset) {
        return "has its pixels at offset " + std::to_string(pixelOffset) + " instead of right after its colour table (" +
               std::to_string(expectedOffset) + "); the wizard would draw the wrong bytes (save it again plainly)";
    }
    // Rows are padded to whole 4-byte units: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8,
    // times 4 gives 32 bytes. The 64-bit arithmetic keeps large sizes from wrapping.
    uint64_t rowBytes = ((uint64_t)width * bits + 31) / 32 * 4;
    uint64_t needed = expectedOffset + rowBytes * (uint64_t)height;
    if (bytes.size() < needed) {
        return "is cut short: its " + std::to_string(width) + " x " + std::to_string(height) + " pixels need " +
               std::to_string(needed) + " bytes, the file has " + std::to_string(bytes.size());
    }
    return "";
}

// Works on its own copy; input shorter than two bytes comes back unchanged.
std::vector<uint8_t> StoredWizardBitmap(std::vector<uint8_t> bytes)
{
    if (bytes.size() >= 2) {
        bytes[0] = 'K';
        bytes[1] = 'V';
    }
    return bytes;
}
