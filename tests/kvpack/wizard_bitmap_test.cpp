// The wizard bitmaps kvpack accepts are exactly those the wizard's painter draws right.
#include <gtest/gtest.h>

#include "package_inputs.h"
#include "tools/kvpack/wizard_bitmap.h"

namespace {

namespace fs = std::filesystem;

using kvtest::Bitmap;

// This writes a little-endian 32-bit field, the same way Bitmap lays out its header.
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

struct BitmapCase {
    const char *what;
    std::vector<uint8_t> bytes;
    // problem is matched as a substring of the refusal text.
    const char *problem;   // a part of the refusal, or null
};

std::vector<BitmapCase> Cases()
{
    // Width 111 at 24 bits pads each row: (111*24+31)/32*4 = 336 bytes, against 333 bytes of
    // pixels.
    std::vector<BitmapCase> cases = {
        {"8 bits with a palette", Bitmap(110, 280, 8), nullptr},
        {"24 bits", Bitmap(111, 3, 24), nullptr},
        {"a text file", kvtest::Bytes("BM, but only a text of some length that is no bitmap header"), "bitmap header"},
        {"too short for the headers", kvtest::Bytes("BM"), "not a BMP file"},
        {"a PNG", kvtest::Bytes("\x89PNG\r\n\x1a\n and much more than fifty-four bytes of data follow here"),
         "not a BMP file"},
    };
    std::vector<uint8_t> b;
    // Offset 14 holds the info-header size. Only the 40-byte size that Bitmap writes is expected
    // to pass.
    b = Bitmap(8, 8, 24), Put32(b, 14, 124), cases.push_back({"a version 5 header", b, "124-byte"});
    b = Bitmap(8, 8, 24), Put32(b, 14, 12), cases.push_back({"an OS/2 header", b, "12-byte"});
    // A negative height at offset 22 marks rows stored top-down.
    b = Bitmap(8, 8, 24), Put32(b, 22, (uint32_t)-8), cases.push_back({"top-down rows", b, "positive"});
    // The compression field at offset 30 is 1 for RLE and 3 for bit-field masks. Both cases below
    // are refused.
    b = Bitmap(8, 8, 24), Put32(b, 30, 1), cases.push_back({"RLE compression", b, "uncompressed"});
    b = Bitmap(8, 8, 24), Put32(b, 30, 3), cases.push_back({"colour masks", b, "uncompressed"});
    b = Bitmap(8, 8, 24), b[28] = 2, cases.push_back({"2 bits per pixel", b, "bits per pixel"});
    // Offset 46 holds the colours-used count. 257 is more than an 8-bit table can hold.
    b = Bitmap(8, 8, 8), Put32(b, 46, 257), cases.push_back({"more colours than 8 bits use", b, "colours"});
    // A 24-bit bitmap has no colour table, so its pixels belong at offset 54. This case moves them
    // to 58 and inserts four bytes so the pixel data still fits.
    b = Bitmap(8, 8, 24), Put32(b, 10, 58), b.insert(b.begin() + 54, 4, 0),
    cases.push_back({"a gap before the pixels", b, "right after its colour table"});
    b = Bitmap(8, 8, 24), b.resize(b.size() - 1), cases.push_back({"cut short", b, "cut short"});
    return cases;
}

TEST(KvpackWizardBitmap, AcceptsOnlyBitmapsTheWizardDraws)
{
    for (const BitmapCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        // An empty string means the bitmap was accepted.
        std::string problem = WizardBitmapProblem(c.bytes);
        if (!c.problem) {
            EXPECT_EQ("", problem);
        } else {
            EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
        }
    }
}

TEST(KvpackWizardBitmap, StoresTheBitmapWithKvInPlaceOfBm)
{
    std::vector<uint8_t> bitmap = Bitmap(4, 4, 24);
    // Only the two signature bytes change, and the rest is copied unchanged.
    std::vector<uint8_t> stored = StoredWizardBitmap(bitmap);
    EXPECT_EQ('K', stored[0]);
    EXPECT_EQ('V', stored[1]);
    EXPECT_TRUE(std::equal(bitmap.begin() + 2, bitmap.end(), stored.begin() + 2));
}

}  // namespace
