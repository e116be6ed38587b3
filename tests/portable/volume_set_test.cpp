// Archives cut into volume files: names, reading across every kind of cut, the callback.
#include <string.h>

#include <gtest/gtest.h>

#include "archive/format.h"
#include "archive/reader.h"
#include "archive/volumes.h"
#include "archive/writer.h"
#include "support/test_files.h"

namespace {

// Volume numbers passed to RecordingCallback, in call order; each test clears it before the reads
// it checks.
std::vector<int> gAsked;
// RecordingCallback returns nonzero for volumes at or above this number. 1000 lies above every
// volume these tests write, and the refuse test restores it to 1000 when it ends.
int gRefuseFrom = 1000;

// Returns 1 to refuse the volume. The refuse test shows that a refusal makes ArchiveRead fail.
int RecordingCallback(int volume)
{
    gAsked.push_back(volume);
    return volume >= gRefuseFrom;
}

struct Payload {
    std::string name;
    std::vector<uint8_t> data;
};

// The four entries mix sizes, including an empty one, and include names with a backslash.
std::vector<Payload> Payloads()
{
    return {{"KVII", test_files::Pattern(300, 11, true)},
            {"Src\\a.txt", test_files::Pattern(0, 12, true)},
            {"Src\\noise.bin", test_files::Pattern(700, 13, false)},
            {"Misc1", test_files::Pattern(90, 14, true)}};
}

// Writes the payloads as a set whose volume 0 starts with bytesBefore bytes; the number of volumes.
int WriteSet(const std::string &first, uint32_t bytesBefore, uint32_t volumeSize, const std::vector<Payload> &payloads)
{
    // The bytesBefore filler bytes go in front of the archive in volume 0, so ReadSet must be
    // given the same offset.
    EXPECT_TRUE(test_files::Write(first, std::vector<uint8_t>(bytesBefore, 'M')));
    ArchiveWriter *writer = ArchiveWriterCreate(first.c_str(), bytesBefore, volumeSize);
    EXPECT_NE(nullptr, writer);
    if (!writer) return 0;
    for (const Payload &p : payloads) {
        EXPECT_EQ(0, ArchiveWriterBeginEntry(writer, p.name.c_str(), 0x12345678, 1, 2));
        EXPECT_EQ(0, ArchiveWriterWrite(writer, p.data.data(), (uint32_t)p.data.size()));
        EXPECT_EQ(0, ArchiveWriterFinishEntry(writer));
    }
    // currentVolume is read before ArchiveWriterClose. It counts from 0, so one is added to get
    // the number of volume files.
    int volumes = writer->currentVolume + 1;
    EXPECT_EQ(0, ArchiveWriterClose(writer));
    return volumes;
}

// Reads entries in order and stops at the first failing call, returning only the entries completed
// so far. A failure therefore shows up as a short list.
std::vector<Payload> ReadSet(const std::string &first, uint32_t offset)
{
    std::vector<Payload> out;
    ArchiveHandle *archive = ArchiveOpen(first.c_str(), offset);
    if (!archive) return out;
    do {
        EntryInfo info;
        if (ArchiveEntryInfo(archive, &info) != 0) break;
        // One byte more than the recorded size, so a read returning extra data gives a longer
        // vector and fails the comparison.
        std::vector<uint8_t> data(info.uncompressedSize + 1);
        if (ArchiveBeginReading(archive) != 0) break;
        int32_t got = ArchiveRead(archive, data.data(), (uint32_t)data.size());
        if (got < 0 || ArchiveEndReading(archive) != 0) break;
        data.resize(got);
        out.push_back({info.name, data});
    } while (ArchiveNextEntry(archive) == 0);
    ArchiveClose(archive);
    return out;
}

std::string Sep()
{
#ifdef _WIN32
    return "\\";
#else
    return "/";
#endif
}

}  // namespace

// Volume 0 keeps the first name. Later volumes replace its last extension with a three-digit
// number, up to 254. A path without an extension, or volume 255, yields no name (0).
TEST(VolumeNames, ReplaceTheExtensionByTheVolumeNumber)
{
    struct Case {
        const char *first;
        int volume;
        const char *expected;   // null: no name can be made
    } cases[] = {
        {"C:\\Disk\\SETUP.EXE", 0, "C:\\Disk\\SETUP.EXE"},
        {"C:\\Disk\\SETUP.EXE", 1, "C:\\Disk\\SETUP.001"},
        {"C:\\Disk\\SETUP.EXE", 254, "C:\\Disk\\SETUP.254"},
        {"C:\\Disk\\setup.tar.gz", 12, "C:\\Disk\\setup.tar.012"},
        {"C:\\Disk\\SETUP", 1, nullptr},
        {"C:\\Disk.d\\SETUP", 1, nullptr},
        {"C:\\Disk\\SETUP.EXE", 255, nullptr},
    };
    for (const Case &c : cases) {
        char out[kMaxPath];
        int made = VolumeName(c.first, c.volume, out);
        EXPECT_EQ(c.expected != nullptr, made == 1) << c.first << " " << c.volume;
        if (c.expected) {
            EXPECT_STREQ(c.expected, out);
        }
    }
}

TEST(VolumeSets, EveryFieldNameAndDataByteMayLieOnAVolumeBoundary)
{
    const std::vector<Payload> payloads = Payloads();
    std::string first = test_files::Path("cut" + Sep() + "SETUP.EXE");
#ifdef _WIN32
    CreateDirectoryA(test_files::Path("cut").c_str(), nullptr);
#else
    mkdir(test_files::Path("cut").c_str(), 0755);
#endif
    ArchiveSetVolumeCallback(RecordingCallback);
    gRefuseFrom = 1000;
    const uint32_t before = 5;
    // Every volume size from the smallest that holds the ArchiveHeader up to one file.
    for (uint32_t size = before + kArchiveHeaderSize; size < 1600; size++) {
        int volumes = WriteSet(first, before, size, payloads);
        gAsked.clear();
        std::vector<Payload> read = ReadSet(first, before);
        ASSERT_EQ(payloads.size(), read.size()) << "volume size " << size;
        for (size_t i = 0; i < read.size(); i++) {
            EXPECT_EQ(payloads[i].name, read[i].name) << "volume size " << size;
            EXPECT_EQ(payloads[i].data, read[i].data) << "volume size " << size;
        }
        // Each later volume is asked for once, in order.
        std::vector<int> expected;
        // Volumes 1 to volumes - 1, each once and in order, since volume 0 is opened directly.
        for (int k = 1; k < volumes; k++) expected.push_back(k);
        EXPECT_EQ(expected, gAsked) << "volume size " << size;
    }
}

// "big" fills at least six 1000-byte volumes. Skipping it must ask only for the last volume, where
// "small" begins, never for the volumes that hold only big's middle.
TEST(VolumeSets, SkippingAnEntrySpanningVolumesAsksOnlyForTheNextHeadersVolume)
{
    std::string first = test_files::Path("SKIP.EXE");
    std::vector<Payload> payloads = {{"big", test_files::Pattern(5000, 21, false)}, {"small", {1, 2, 3}}};
    int volumes = WriteSet(first, 0, 1000, payloads);
    ASSERT_GE(volumes, 6);
    ArchiveSetVolumeCallback(RecordingCallback);
    gRefuseFrom = 1000;
    gAsked.clear();

    ArchiveHandle *archive = ArchiveOpen(first.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    EXPECT_TRUE(ArchiveEntryNameIs(archive, "small"));
    EXPECT_EQ(std::vector<int>({volumes - 1}), gAsked);
    ArchiveClose(archive);
}

// The callback accepts volume 1 and refuses 2. The read fails with -1, no file is left open, and a
// second read fails too. ArchiveClose still returns 0.
TEST(VolumeSets, ARefusedVolumeFailsTheReadAndLeavesNoOpenFile)
{
    std::string first = test_files::Path("REFUSE.EXE");
    std::vector<Payload> payloads = {{"big", test_files::Pattern(3000, 22, false)}};
    ASSERT_GE(WriteSet(first, 0, 1000, payloads), 3);
    ArchiveSetVolumeCallback(RecordingCallback);
    gRefuseFrom = 2;
    gAsked.clear();

    ArchiveHandle *archive = ArchiveOpen(first.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    ASSERT_EQ(0, ArchiveBeginReading(archive));
    std::vector<uint8_t> data(3000);
    EXPECT_EQ(-1, ArchiveRead(archive, data.data(), 3000));
    EXPECT_EQ(nullptr, archive->file);
    EXPECT_EQ(std::vector<int>({1, 2}), gAsked);
    EXPECT_EQ(-1, ArchiveRead(archive, data.data(), 3000));
    EXPECT_EQ(0, ArchiveClose(archive));
    gRefuseFrom = 1000;
}

// Without the third volume the first entry cannot be read, so ReadSet returns no entries.
TEST(VolumeSets, AMissingVolumeFailsTheRead)
{
    std::string first = test_files::Path("MISSING.EXE");
    ASSERT_GE(WriteSet(first, 0, 1000, {{"big", test_files::Pattern(3000, 23, false)}}), 3);
    ASSERT_EQ(0, remove(test_files::Path("MISSING.002").c_str()));
    EXPECT_TRUE(ReadSet(first, 0).empty());
}

// 100 bytes in front leave only 10 bytes of a 110-byte volume, which the test expects to be too
// small. Size 0 is refused as well, and so is a name with no extension, for which VolumeName can
// make no later names.
TEST(VolumeSets, WriterRefusesAFirstVolumeTooSmallForTheHeaderOrWithoutExtension)
{
    std::string first = test_files::Path("SMALL.EXE");
    ASSERT_TRUE(test_files::Write(first, std::vector<uint8_t>(100)));
    EXPECT_EQ(nullptr, ArchiveWriterCreate(first.c_str(), 100, 110));
    EXPECT_EQ(nullptr, ArchiveWriterCreate(first.c_str(), 100, 0));
    std::string bare = test_files::Path("NOEXT");
    ASSERT_TRUE(test_files::Write(bare, {}));
    EXPECT_EQ(nullptr, ArchiveWriterCreate(bare.c_str(), 0, 1000));
}
