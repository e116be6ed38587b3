// The archive reader and writer together: round trips, the header layout, and damaged input.
#include <string.h>

#include <gtest/gtest.h>

#include "archive/format.h"
#include "archive/reader.h"
#include "archive/writer.h"
#include "support/test_files.h"

namespace {

// This is the test's own record of an entry: what is written, and what WalkAll fills back in
// (name, data and versions).
struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    uint32_t dateTime;
    uint32_t versionMS, versionLS;
};

// Writes entries into path after bytesBefore zero bytes; the archive starts at bytesBefore.
void WriteArchive(const std::string &path, const std::vector<Entry> &entries, uint32_t bytesBefore = 0,
                  uint32_t volumeSize = kNoVolumes)
{
    // The file is pre-filled with bytesBefore zero bytes, and the writer is told the archive
    // starts there. HeaderLayoutOfAPackage uses kModuleSize for this, the room a package gives the
    // module.
    ASSERT_TRUE(test_files::Write(path, std::vector<uint8_t>(bytesBefore)));
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), bytesBefore, volumeSize);
    ASSERT_NE(nullptr, writer);
    for (const Entry &entry : entries) {
        ASSERT_EQ(0, ArchiveWriterBeginEntry(writer, entry.name.c_str(), entry.dateTime, entry.versionMS,
                                             entry.versionLS));
        // In uneven pieces, so the compressor sees several writes per entry.
        size_t done = 0, piece = 1;
        while (done < entry.data.size()) {
            size_t n = std::min(piece, entry.data.size() - done);
            ASSERT_EQ(0, ArchiveWriterWrite(writer, entry.data.data() + done, (uint32_t)n));
            done += n;
            piece = piece * 3 + 7;
        }
        ASSERT_EQ(0, ArchiveWriterFinishEntry(writer));
    }
    ASSERT_EQ(0, ArchiveWriterClose(writer));
}

// Reads the current entry through begin/read/end in blocks; false on any failure.
bool ReadEntry(ArchiveHandle *archive, std::vector<uint8_t> *data)
{
    data->clear();
    if (ArchiveBeginReading(archive) != 0) return false;
    // A block is read with kBlockSize at a time, looping until ArchiveRead returns 0 at the end or
    // a negative value on failure.
    std::vector<uint8_t> block(kBlockSize);
    int32_t got;
    while ((got = ArchiveRead(archive, block.data(), kBlockSize)) > 0) data->insert(data->end(), block.begin(), block.begin() + got);
    // End of data alone is not success. EndReading must also pass, and
    // CrcMismatchIsReportedOnlyByEndReading shows that it reports a CRC mismatch.
    return got == 0 && ArchiveEndReading(archive) == 0;
}

// Walks the whole archive, reading every entry; false as soon as anything fails.
bool WalkAll(const std::string &path, uint32_t offset, std::vector<Entry> *out)
{
    // out may be null when a test only needs the success result.
    ArchiveHandle *archive = ArchiveOpen(path.c_str(), offset);
    if (!archive) return false;
    bool ok = true;
    for (;;) {
        EntryInfo info;
        Entry entry;
        // The current entry is read before moving on, so even the first entry must have a readable
        // header and data.
        if (ArchiveEntryInfo(archive, &info) != 0 || !ReadEntry(archive, &entry.data)) {
            ok = false;
            break;
        }
        entry.name = info.name;
        entry.versionMS = info.versionMS;
        entry.versionLS = info.versionLS;
        if (out) out->push_back(entry);
        int next = ArchiveNextEntry(archive);
        // -2 means the last entry has been passed, and is the only normal end. Any other non-zero
        // result counts as failure.
        if (next == -2) break;
        if (next != 0) {
            ok = false;
            break;
        }
    }
    ArchiveClose(archive);
    return ok;
}

uint32_t Field(const std::vector<uint8_t> &bytes, size_t at)
{
    // The top byte is widened to uint32_t before the shift, because shifting a promoted int left
    // by 24 overflows for values of 0x80 and above.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
}

void PutField(std::vector<uint8_t> *bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++) (*bytes)[at + i] = (uint8_t)(value >> (8 * i));
}

std::vector<Entry> SampleEntries()
{
    // The entries cover a 4-byte name, an empty name with no data, the 255-byte maximum name with
    // all-ones versions, and a path name larger than 65536 bytes of data.
    return {
        {"KVII", test_files::Pattern(638, 1, true), 0x5A8C6B2A, 1, 2},
        {"", {}, 0, 0, 0},
        {std::string(255, 'N'), test_files::Pattern(40000, 2, false), 0x00210000, 0xFFFFFFFF, 0xFFFFFFFF},
        {"Src\\docs\\readme.txt", test_files::Pattern(70000, 3, true), 0x4E215C00, 0x00050001, 0x00020003},
    };
}

}  // namespace

// Only names, data and versions are compared. Entry times are checked through EntryInfo elsewhere.
TEST(Archive, RoundTripKeepsEveryNameSizeVersionAndByte)
{
    std::string path = test_files::Path("roundtrip.bin");
    std::vector<Entry> written = SampleEntries();
    WriteArchive(path, written);

    std::vector<Entry> read;
    ASSERT_TRUE(WalkAll(path, 0, &read));
    ASSERT_EQ(written.size(), read.size());
    for (size_t i = 0; i < written.size(); i++) {
        EXPECT_EQ(written[i].name, read[i].name);
        EXPECT_EQ(written[i].data, read[i].data) << written[i].name;
        EXPECT_EQ(written[i].versionMS, read[i].versionMS);
        EXPECT_EQ(written[i].versionLS, read[i].versionLS);
    }
}

TEST(Archive, HeaderLayoutOfAPackage)
{
    std::string path = test_files::Path("package.bin");
    std::vector<Entry> entries = SampleEntries();
    WriteArchive(path, entries, kModuleSize);
    std::vector<uint8_t> bytes = test_files::Read(path);
    // a is where the archive starts, right after the module's room.
    const size_t a = kModuleSize;

    // The archive header holds a tag at 0, the total size at 4, the volume size at 8, a one-byte
    // volume count at 12 and the entry count at 13, 17 bytes in all.
    EXPECT_EQ(0, memcmp(&bytes[a], "KVAH", 4));
    EXPECT_EQ(bytes.size(), Field(bytes, a + 4));          // total size: module image and archive
    EXPECT_EQ(kNoVolumes, Field(bytes, a + 8));
    EXPECT_EQ(1, bytes[a + 12]);
    EXPECT_EQ(entries.size(), Field(bytes, a + 13));

    // The first entry at archive offset 17, its data at offset 50.
    EXPECT_EQ(0, memcmp(&bytes[a + 17], "KVFH", 4));
    EXPECT_EQ(638u, Field(bytes, a + 17 + 4));
    uint32_t compressed = Field(bytes, a + 17 + 8);
    EXPECT_EQ(0x5A8C6B2Au, Field(bytes, a + 17 + 16));
    EXPECT_EQ(4, bytes[a + 17 + 28]);
    EXPECT_EQ(0, memcmp(&bytes[a + 17 + 29], "KVII", 4));
    // The next entry's header follows straight after the compressed data.
    EXPECT_EQ(0, memcmp(&bytes[a + 50 + compressed], "KVFH", 4));

    // The stored CRC is zlib's crc32 of the uncompressed bytes.
    EXPECT_EQ(crc32(0, entries[0].data.data(), 638), Field(bytes, a + 17 + 12));

    ArchiveHandle *archive = ArchiveOpen(path.c_str(), kModuleSize);
    ASSERT_NE(nullptr, archive);
    EXPECT_EQ(bytes.size(), archive->totalSize);
    EXPECT_EQ(entries.size(), archive->entryCount);
    ArchiveClose(archive);
}

TEST(Archive, EntryInfoDescribesTheCurrentEntry)
{
    std::string path = test_files::Path("info.bin");
    WriteArchive(path, SampleEntries());
    ArchiveHandle *archive = ArchiveOpen(path.c_str(), 0);
    ASSERT_NE(nullptr, archive);

    EntryInfo info;
    ASSERT_EQ(0, ArchiveEntryInfo(archive, &info));
    EXPECT_STREQ("KVII", info.name);
    EXPECT_EQ(638u, info.uncompressedSize);
    EXPECT_EQ(DosDateTimeToFileTimeValue(0x5A8C6B2A), info.lastWriteTime);
    EXPECT_TRUE(ArchiveEntryNameIs(archive, "kvii"));   // names compare ignoring case
    EXPECT_FALSE(ArchiveEntryNameIs(archive, "KVWB"));

    // The second entry has an empty name, and its info still reads.
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    ASSERT_EQ(0, ArchiveEntryInfo(archive, &info));
    EXPECT_STREQ("", info.name);
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    ASSERT_EQ(0, ArchiveEntryInfo(archive, &info));
    EXPECT_EQ(std::string(255, 'N'), info.name);        // a 255-byte name, whole and terminated
    // Moving onto the fourth and last entry still returns 0. Past it, every further call keeps
    // returning -2.
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    EXPECT_EQ(-2, ArchiveNextEntry(archive));
    EXPECT_EQ(-2, ArchiveNextEntry(archive));
    EXPECT_EQ(-2, ArchiveNextEntry(archive));
    ArchiveClose(archive);
}

TEST(Archive, DosTimesConvertToFileTimes)
{
    // 2024-03-15 13:45:58 and the earliest DOS time; a zero date reads as 1 January 1980.
    EXPECT_EQ(133549839580000000ull, DosDateTimeToFileTimeValue((44u << 25 | 3u << 21 | 15u << 16) | (13u << 11 | 45u << 5 | 29u)));
    // 0x00210000 is 1 January 1980 with month 1 and day 1. The zero date, with month and day 0,
    // gives the same value.
    EXPECT_EQ(119600064000000000ull, DosDateTimeToFileTimeValue(0x00210000));
    EXPECT_EQ(119600064000000000ull, DosDateTimeToFileTimeValue(0));
    // Leap days around the century years (2000 has one, 2100 none), and the last DOS time.
    EXPECT_EQ(125962560000000000ull, DosDateTimeToFileTimeValue(20u << 25 | 2u << 21 | 29u << 16));
    // 29 February 2100 gives the same value as 28 February, since 2100 has no leap day.
    EXPECT_EQ(DosDateTimeToFileTimeValue(120u << 25 | 2u << 21 | 28u << 16),
              DosDateTimeToFileTimeValue(120u << 25 | 2u << 21 | 29u << 16));
    EXPECT_EQ(157520160000000000ull, DosDateTimeToFileTimeValue(120u << 25 | 3u << 21 | 1u << 16));
    // Year field 127 is the last DOS year, 2107, here at 31 December 23:59:58.
    EXPECT_EQ(159992927980000000ull,
              DosDateTimeToFileTimeValue(127u << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u));
}

TEST(Archive, NextEntryRightAfterOpenSkipsWithoutInflating)
{
    std::string path = test_files::Path("skip.bin");
    std::vector<Entry> entries = SampleEntries();
    WriteArchive(path, entries);
    // Ruin the first entry's data: skipping must not notice.
    std::vector<uint8_t> bytes = test_files::Read(path);
    // With the archive at offset 0, the first entry's data starts at 50. Bytes 50 to 69 are
    // inverted by XOR.
    for (size_t i = 17 + 29 + 4; i < 17 + 29 + 4 + 20; i++) bytes[i] ^= 0x5A;
    ASSERT_TRUE(test_files::Write(path, bytes));

    ArchiveHandle *archive = ArchiveOpen(path.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    // Two steps pass the ruined first entry and the empty second one, landing on the 40000-byte
    // third.
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadEntry(archive, &data));
    EXPECT_EQ(entries[2].data, data);
    ArchiveClose(archive);
}

TEST(Archive, NextEntryAbandonsAPartlyReadEntry)
{
    std::string path = test_files::Path("partial.bin");
    std::vector<Entry> entries = SampleEntries();
    WriteArchive(path, entries);
    ArchiveHandle *archive = ArchiveOpen(path.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    ASSERT_EQ(0, ArchiveBeginReading(archive));
    uint8_t some[100];
    // Only 100 of the third entry's 40000 bytes are read before moving on.
    ASSERT_EQ(100, ArchiveRead(archive, some, sizeof some));
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadEntry(archive, &data));
    EXPECT_EQ(entries[3].data, data);
    ArchiveClose(archive);
}

TEST(Archive, ReadWholeEntryGivesTextsATerminatorAndDataItsSize)
{
    std::string path = test_files::Path("whole.bin");
    WriteArchive(path, {{"KVLI", {}, 0, 0, 0}, {"KVWB", test_files::Pattern(3000, 9, true), 0, 0, 0}});
    ArchiveHandle *archive = ArchiveOpen(path.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    // With a null size pointer, even an empty entry comes back as a buffer holding a terminator.
    char *text = (char *)ArchiveReadWholeEntry(archive, nullptr);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ('\0', text[0]);
    MemFree(text);
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    uint32_t size = 0;
    uint8_t *bitmap = (uint8_t *)ArchiveReadWholeEntry(archive, &size);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(3000u, size);
    EXPECT_EQ(test_files::Pattern(3000, 9, true), std::vector<uint8_t>(bitmap, bitmap + size));
    MemFree(bitmap);
    ArchiveClose(archive);
}

TEST(Archive, CrcMismatchIsReportedOnlyByEndReading)
{
    std::string path = test_files::Path("crc.bin");
    WriteArchive(path, {{"KVII", test_files::Pattern(5000, 4, true), 0, 0, 0}});
    std::vector<uint8_t> bytes = test_files::Read(path);
    // Only the lowest bit of the stored CRC changes, so inflating still succeeds and yields every
    // byte.
    PutField(&bytes, 17 + 12, Field(bytes, 17 + 12) ^ 1);
    ASSERT_TRUE(test_files::Write(path, bytes));

    ArchiveHandle *archive = ArchiveOpen(path.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    ASSERT_EQ(0, ArchiveBeginReading(archive));
    std::vector<uint8_t> block(8000);
    EXPECT_EQ(5000, ArchiveRead(archive, block.data(), 8000));
    EXPECT_EQ(0, ArchiveRead(archive, block.data(), 8000));
    EXPECT_EQ(-1, ArchiveEndReading(archive));
    // Once the CRC has failed, reading the whole entry fails too.
    EXPECT_EQ(nullptr, ArchiveReadWholeEntry(archive, nullptr));
    ArchiveClose(archive);
}

TEST(Archive, WriterRefusesNamesLongerThan255Bytes)
{
    std::string path = test_files::Path("longname.bin");
    ASSERT_TRUE(test_files::Write(path, {}));
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), 0, kNoVolumes);
    ASSERT_NE(nullptr, writer);
    // BeginEntry reports failure as -1, while AddMemory reports success as 1. A 255-byte name is
    // still accepted.
    EXPECT_EQ(-1, ArchiveWriterBeginEntry(writer, std::string(256, 'x').c_str(), 0, 0, 0));
    EXPECT_EQ(1, ArchiveWriterAddMemory(writer, "x", 1, std::string(255, 'x').c_str()));
    // Closing still succeeds after the refused entry.
    EXPECT_EQ(0, ArchiveWriterClose(writer));
}

TEST(Archive, AddFileAndAddMemoryWriteEntriesWithoutTimeOrVersion)
{
    std::string source = test_files::Path("record.ini");
    std::vector<uint8_t> content = test_files::Pattern(50000, 5, true);
    ASSERT_TRUE(test_files::Write(source, content));
    std::string path = test_files::Path("added.bin");
    // 270 'h' bytes stand before the archive, so every header offset below is shifted by 270.
    ASSERT_TRUE(test_files::Write(path, std::vector<uint8_t>(270, 'h')));

    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), 270, kNoVolumes);
    ASSERT_NE(nullptr, writer);
    KvFile file = FileOpen(source.c_str(), kOpenRead);
    ASSERT_NE(nullptr, file);
    uint8_t skip[10];
    // Ten bytes are consumed first. AddFile still stores all 50000, as read[0] shows.
    ASSERT_EQ(10, FileRead(file, skip, 10));             // add file starts from the file's start
    EXPECT_EQ(1, ArchiveWriterAddFile(writer, file, "KVUI"));
    FileClose(file);
    EXPECT_EQ(1, ArchiveWriterAddMemory(writer, "bitmap", 6, "KVWB"));
    ASSERT_EQ(0, ArchiveWriterClose(writer));

    std::vector<uint8_t> bytes = test_files::Read(path);
    // The total size includes the 270 leading bytes.
    EXPECT_EQ(bytes.size(), Field(bytes, 270 + 4));
    std::vector<Entry> read;
    ASSERT_TRUE(WalkAll(path, 270, &read));
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ(content, read[0].data);
    EXPECT_EQ(0u, Field(bytes, 270 + 17 + 16));           // date and time 0
    EXPECT_EQ(0u, read[0].versionMS);
    EXPECT_EQ(std::vector<uint8_t>({'b', 'i', 't', 'm', 'a', 'p'}), read[1].data);
}

// A damaged archive ends in a failure result, never in a crash, an absurd allocation or an
// endless walk. Each case changes the bytes of a good archive.
TEST(ArchiveDamage, EveryTruncationFailsSomewhere)
{
    std::string good = test_files::Path("good.bin");
    WriteArchive(good, SampleEntries());
    std::vector<uint8_t> bytes = test_files::Read(good);
    std::string cut = test_files::Path("cut.bin");
    // Every length below 400 is tried, covering all the headers byte by byte. After that lengths
    // step by 97, and length 0 is included.
    for (size_t length = 0; length < bytes.size(); length += (length < 400 ? 1 : 97)) {
        ASSERT_TRUE(test_files::Write(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)));
        EXPECT_FALSE(WalkAll(cut, 0, nullptr)) << "cut at " << length;
    }
}

TEST(ArchiveDamage, DamagedFieldsFail)
{
    std::string good = test_files::Path("fields.bin");
    WriteArchive(good, {{"KVII", test_files::Pattern(3000, 6, true), 0, 0, 0},
                        {"KVWB", test_files::Pattern(3000, 7, false), 0, 0, 0}});
    const std::vector<uint8_t> bytes = test_files::Read(good);
    // The second entry's header comes after the 17-byte archive header, the 29-byte entry header,
    // the 4-byte name and the first entry's compressed data.
    const uint32_t second = 17 + 29 + 4 + Field(bytes, 17 + 8);  // the second entry's header

    struct Case {
        const char *what;
        size_t at;
        uint32_t value;   // a 32-bit field, or with byte set, one byte
        bool byte;
    };
    const Case cases[] = {
        {"archive tag", 0, Tag("KVAX"), false},
        {"volume size 0", 8, 0, false},
        {"volume count 0", 12, 0, true},
        {"entry count larger than the entries", 13, 3, false},
        {"entry tag", 17, Tag("KVFX"), false},
        {"uncompressed size larger than the data", 17 + 4, 3001, false},
        {"uncompressed size smaller than the data", 17 + 4, 2999, false},
        {"uncompressed size 0xFFFFFFFF", 17 + 4, 0xFFFFFFFF, false},
        {"compressed size past the end", 17 + 8, 0x7FFFFFF0, false},
        {"compressed size wrapping the next header before this one", 17 + 8, 0xFFFFFFF0, false},
        {"name length 255 running into the data", 17 + 28, 255, true},
        {"second entry's tag", second, 0, false},
        {"garbage deflate data", 17 + 29 + 4, 0xFFFFFFFF, false},
    };
    std::string damaged = test_files::Path("damaged.bin");
    for (const Case &c : cases) {
        std::vector<uint8_t> copy = bytes;
        if (c.byte) copy[c.at] = (uint8_t)c.value;
        else PutField(&copy, c.at, c.value);
        ASSERT_TRUE(test_files::Write(damaged, copy));
        EXPECT_FALSE(WalkAll(damaged, 0, nullptr)) << c.what;

        // Reading whole entries must fail just the same, without allocating what the file cannot back.
        bool whole = false;
        // The walk ends at the first null result. It counts as success only when it reaches -2,
        // and each buffer is freed before the null check.
        if (ArchiveHandle *archive = ArchiveOpen(damaged.c_str(), 0)) {
            int next = 0;
            while (next == 0) {
                void *data = ArchiveReadWholeEntry(archive, nullptr);
                MemFree(data);
                if (!data) break;
                next = ArchiveNextEntry(archive);
            }
            whole = next == -2;
            ArchiveClose(archive);
        }
        EXPECT_FALSE(whole) << c.what;
    }
}

TEST(ArchiveDamage, MissingFileOrTagCannotBeOpened)
{
    // One file does not exist. The other has no archive tag at offset 1, because its archive
    // starts at 0.
    EXPECT_EQ(nullptr, ArchiveOpen(test_files::Path("absent.bin").c_str(), 0));
    std::string path = test_files::Path("notag.bin");
    WriteArchive(path, SampleEntries());
    EXPECT_EQ(nullptr, ArchiveOpen(path.c_str(), 1));
    // Closing a null handle returns -1.
    EXPECT_EQ(-1, ArchiveClose(nullptr));
}

TEST(ArchiveDamage, ManyEmptyEntriesClaimedByTheCountEndAtTheFileEnd)
{
    std::string path = test_files::Path("count.bin");
    WriteArchive(path, {{"a", {}, 0, 0, 0}});
    std::vector<uint8_t> bytes = test_files::Read(path);
    // The count claims 0xFFFFFFFF entries, but only one empty entry exists.
    PutField(&bytes, 13, 0xFFFFFFFF);
    ASSERT_TRUE(test_files::Write(path, bytes));
    ArchiveHandle *archive = ArchiveOpen(path.c_str(), 0);
    ASSERT_NE(nullptr, archive);
    EntryInfo info;
    ASSERT_EQ(0, ArchiveNextEntry(archive));
    EXPECT_EQ(-1, ArchiveEntryInfo(archive, &info));  // the second header is not there
    // The result is -1, not -2, because the count says more entries should follow. The walk fails
    // at the file end instead of running through the count.
    EXPECT_EQ(-1, ArchiveNextEntry(archive));
    ArchiveClose(archive);
}
