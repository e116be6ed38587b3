// The module's start-up unpacker against zlib's compressor: every block type, long matches and
// far distances come back byte for byte, and nothing is written past the inflated size.
#include <stdint.h>
#include <string.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// KvUnpack takes no lengths, so the caller must supply an output buffer large enough for the
// inflated data.
extern "C" void KvUnpack(unsigned char *out, const unsigned char *in);

namespace {

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t> &data, int level, int strategy)
{
    // windowBits -15 produces raw deflate data with no zlib header or trailer, and memLevel 9 is
    // the largest.
    z_stream stream = {};
    EXPECT_EQ(Z_OK, deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy));
    // deflateBound plus 16 bytes of slack leaves room for Z_FINISH to complete in one call.
    std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<uint8_t *>(data.data());
    stream.avail_in = (uInt)data.size();
    stream.next_out = out.data();
    stream.avail_out = (uInt)out.size();
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    // The buffer is trimmed to the bytes actually produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<uint8_t> Text(size_t size)
{
    // A fixed seed and a small word list give repeatable text full of repeated matches.
    static const char *words[] = {"install", "folder", "registry", "shortcut", "uninstall", "the", "a", "\r\n"};
    std::mt19937 random(7);
    std::vector<uint8_t> out;
    while (out.size() < size) {
        const char *word = words[random() % 8];
        out.insert(out.end(), word, word + strlen(word));
        out.push_back(' ');
    }
    out.resize(size);
    return out;
}

std::vector<uint8_t> Noise(size_t size)
{
    // A fixed seed gives the same incompressible bytes on every run.
    std::mt19937 random(11);
    std::vector<uint8_t> out(size);
    for (uint8_t &byte : out) byte = (uint8_t)random();
    return out;
}

// Noise repeated at the largest distance deflate allows, then a long run of one byte.
std::vector<uint8_t> FarMatchesAndRuns()
{
    // 32768 bytes is deflate's largest distance, so the second copy matches exactly that far back.
    // The 5000-byte run needs many matches of the longest length, 258.
    std::vector<uint8_t> out = Noise(32768);
    std::vector<uint8_t> again(out);
    out.insert(out.end(), again.begin(), again.end());
    out.insert(out.end(), 5000, 0x90);
    return out;
}

struct Case {
    const char *name;
    std::vector<uint8_t> data;
    int level, strategy;
};

TEST(ImageUnpacker, InflatesWhatZlibDeflatedExactly)
{
    // Level 0 writes stored blocks, and 70000 bytes is more than one stored block's 65535. Z_FIXED
    // forces fixed codes, and Z_RLE makes only distance-1 matches.
    const Case cases[] = {
        {"empty", {}, 9, Z_DEFAULT_STRATEGY},
        {"one byte", {0x41}, 9, Z_DEFAULT_STRATEGY},
        {"stored blocks", Text(70000), 0, Z_DEFAULT_STRATEGY},
        {"fixed codes", Text(20000), 9, Z_FIXED},
        {"dynamic codes", Text(200000), 9, Z_DEFAULT_STRATEGY},
        {"incompressible", Noise(100000), 9, Z_DEFAULT_STRATEGY},
        {"far matches and runs", FarMatchesAndRuns(), 9, Z_DEFAULT_STRATEGY},
        {"runs only", Text(50000), 9, Z_RLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> packed = RawDeflate(c.data, c.level, c.strategy);
        const uint8_t guard = 0xA5;
        // The 64 guard bytes after the expected size detect any write past the inflated data.
        std::vector<uint8_t> out(c.data.size() + 64, guard);
        KvUnpack(out.data(), packed.data());
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), out.begin()));
        // ASSERT stops at the first overwritten byte rather than reporting every one.
        for (size_t i = c.data.size(); i < out.size(); i++) ASSERT_EQ(guard, out[i]) << "written past the end at " << i;
    }
}

}  // namespace
