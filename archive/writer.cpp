// The archive writer: entries deflated in turn, their headers and the ArchiveHeader
// back-patched once their sizes are known.
#include "archive/writer.h"

#include <string.h>

#include "archive/copy_buffer.h"
#include "archive/format.h"
#include "archive/volumes.h"
#include "archive/zlib_memory.h"

// Writes n bytes at the current position, starting new volumes as the old ones fill up.
static int WriteBytes(ArchiveWriter *writer, const void *data, uint32_t n)
{
    const uint8_t *from = (const uint8_t *)data;
    while (n) {
        // A full volume starts a new one before anything is written. With volumeSize 1000,
        // position 990 and n 25, 10 bytes end this volume and 15 start the next at offset 0.
        if (writer->position >= writer->volumeSize && WriterNewVolume(writer) != 0) return -1;
        uint32_t room = writer->volumeSize - writer->position;
        uint32_t k = n < room ? n : room;
        if (!FileWrite(writer->file, from, k)) return -1;
        writer->position += k;
        from += k;
        n -= k;
    }
    return 0;
}

static void PutField(uint8_t *out, uint32_t value)
{
    // Fields are stored little-endian: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; i++) out[i] = (uint8_t)(value >> (8 * i));
}

static int Fail(ArchiveWriter *writer)
{
    // failed is sticky. Every later begin, write or finish returns -1 at once, and Close skips the
    // ArchiveHeader.
    writer->failed = 1;
    return -1;
}

// The compressor of an entry. Both forms keep the bytes taken and produced in the stream's
// total_in and total_out, and gather output in the output buffer.
#ifdef KV_STORED_DEFLATE
// The module writes only its small uninstall information, so it stores the data in deflate's
// stored blocks: a valid raw-deflate stream that any reader inflates, without the size of
// zlib's compressor in the module. pendingOutput counts the data waiting in the buffer.
static int EmitStoredBlock(ArchiveWriter *writer, uint8_t final)
{
    uint32_t length = writer->pendingOutput;
    // This is a deflate stored-block header: the final flag with block type 0, then LEN and its
    // one's complement NLEN as 16-bit little-endian values.
    uint8_t header[5] = {final, (uint8_t)length, (uint8_t)(length >> 8), (uint8_t)~length, (uint8_t)(~length >> 8)};
    if (WriteBytes(writer, header, sizeof header) != 0 || WriteBytes(writer, writer->output, length) != 0) return -1;
    // total_out counts the 5 header bytes too. A final block of 100 data bytes adds 105 to the
    // compressed size in the entry header.
    writer->stream.total_out += sizeof header + length;
    writer->pendingOutput = 0;
    return 0;
}

static int StartCompressor(ArchiveWriter *writer)
{
    writer->stream.total_in = writer->stream.total_out = 0;
    writer->pendingOutput = 0;
    return 0;
}

static int Compress(ArchiveWriter *writer, const uint8_t *data, uint32_t length)
{
    while (length) {
        // A full buffer is written only when more input arrives. The last block, even an empty one
        // for an entry with no data, is therefore always the one FinishCompressor marks final.
        if (writer->pendingOutput == kBlockSize && EmitStoredBlock(writer, 0) != 0) return -1;
        uint32_t room = kBlockSize - writer->pendingOutput;
        uint32_t k = length < room ? length : room;
        memcpy(writer->output + writer->pendingOutput, data, k);
        writer->pendingOutput += k;
        writer->stream.total_in += k;
        data += k;
        length -= k;
    }
    return 0;
}

static int FinishCompressor(ArchiveWriter *writer)
{
    return EmitStoredBlock(writer, 1);
}

static void EndCompressor(ArchiveWriter *)
{
}
#else
static int StartCompressor(ArchiveWriter *writer)
{
    memset(&writer->stream, 0, sizeof writer->stream);
    writer->stream.zalloc = ZlibAlloc;
    writer->stream.zfree = ZlibFree;
    // Window bits of -15 give a raw deflate stream with no zlib header and no Adler-32, matching
    // the stored-block form.
    if (deflateInit2(&writer->stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
    writer->stream.next_out = writer->output;
    writer->stream.avail_out = kBlockSize;
    return 0;
}

// Writes the compressed bytes gathered in the output buffer and empties it.
static int FlushOutput(ArchiveWriter *writer)
{
    // The bytes produced since the last flush are the part of the buffer that deflate has filled.
    writer->pendingOutput = kBlockSize - writer->stream.avail_out;
    if (WriteBytes(writer, writer->output, writer->pendingOutput) != 0) return -1;
    writer->pendingOutput = 0;
    writer->stream.next_out = writer->output;
    writer->stream.avail_out = kBlockSize;
    return 0;
}

static int Compress(ArchiveWriter *writer, const uint8_t *data, uint32_t length)
{
    writer->stream.next_in = (Bytef *)data;
    writer->stream.avail_in = length;
    while (writer->stream.avail_in > 0) {
        // Output is written only when the buffer is full. Z_BUF_ERROR is tolerated because a full
        // buffer is flushed on the next pass of the loop.
        if (writer->stream.avail_out == 0 && FlushOutput(writer) != 0) return -1;
        int result = deflate(&writer->stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_BUF_ERROR) return -1;
    }
    return 0;
}

static int FinishCompressor(ArchiveWriter *writer)
{
    z_stream *stream = &writer->stream;
    int result;
    while ((result = deflate(stream, Z_FINISH)) != Z_STREAM_END) {
        // Each pass short of Z_STREAM_END must have filled the buffer, which is then flushed. Any
        // other result ends the stream and fails.
        if ((result != Z_OK && result != Z_BUF_ERROR) || stream->avail_out != 0 || FlushOutput(writer) != 0) {
            deflateEnd(stream);
            return -1;
        }
    }
    // Writes the last partly filled buffer after the stream has ended.
    int flushed = FlushOutput(writer);
    deflateEnd(stream);
    return flushed;
}

static void EndCompressor(ArchiveWriter *writer)
{
    deflateEnd(&writer->stream);
}
#endif

ArchiveWriter *ArchiveWriterCreate(const char *path, uint32_t bytesBefore, uint32_t volumeSize)
{
    ArchiveWriter *writer = (ArchiveWriter *)MemAlloc(sizeof(ArchiveWriter));
    if (!writer) return nullptr;
    char second[kMaxPath];
    // Zero bytes that hold the ArchiveHeader's place until ArchiveWriterClose patches in its real
    // values.
    static const uint8_t kReserved[kArchiveHeaderSize] = {0};
    writer->output = (uint8_t *)MemAlloc(kBlockSize);
    AppendBounded(sizeof writer->path, writer->path, path);
    writer->volumeSize = volumeSize;
    // The file is opened keeping its content, and archiveStart is its current end, so the archive
    // is appended after what is already there.
    writer->file = FileOpen(path, kOpenWriteAlways);
    // A volume set needs a name for volume 1, so a path without an extension is rejected here
    // instead of at the first volume switch.
    if (!writer->output || !writer->file || volumeSize == 0 ||
        (volumeSize != kNoVolumes && !VolumeName(path, 1, second)) ||
        !FileSeekEnd(writer->file, &writer->archiveStart) ||
        // The reader takes the ArchiveHeader from volume 0 without switching volumes.
        (uint64_t)writer->archiveStart + kArchiveHeaderSize > volumeSize) {
        writer->failed = 1;
        // failed is set so Close only closes and frees, without patching a header.
        ArchiveWriterClose(writer);
        return nullptr;
    }
    writer->position = writer->archiveStart;
    if (WriteBytes(writer, kReserved, sizeof kReserved) != 0) {
        writer->failed = 1;
        ArchiveWriterClose(writer);
        return nullptr;
    }
    // totalSize starts with what precedes the archive plus the ArchiveHeader. Each finished entry
    // adds its header, name and compressed size.
    writer->totalSize = bytesBefore + kArchiveHeaderSize;
    return writer;
}

int ArchiveWriterBeginEntry(ArchiveWriter *writer, const char *name, uint32_t dateTime,
                            uint32_t versionMS, uint32_t versionLS)
{
    size_t length = strlen(name);
    // The name length is stored in one byte, so names over 255 characters are refused.
    if (writer->failed || writer->entryOpen || length > 255) return -1;
    writer->patchVolume = writer->currentVolume;
    // Remembers where the entry header starts. Its first 16 bytes (tag, both sizes, CRC) stay zero
    // until ArchiveWriterFinishEntry patches them.
    writer->patchOffset = writer->position;
    writer->crc = 0;
    writer->nameLength = (uint8_t)length;
    writer->dateTime = dateTime;
    writer->versionMS = versionMS;
    writer->versionLS = versionLS;

    uint8_t header[kEntryHeaderSize] = {0};
    // Bytes 16 to 27 hold time and version, byte 28 the name length, and the name follows the
    // header.
    PutField(header + 16, dateTime);
    PutField(header + 20, versionMS);
    PutField(header + 24, versionLS);
    header[28] = (uint8_t)length;
    if (WriteBytes(writer, header, sizeof header) != 0 || WriteBytes(writer, name, (uint32_t)length) != 0) {
        return Fail(writer);
    }

    if (StartCompressor(writer) != 0) return Fail(writer);
    writer->entryOpen = 1;
    return 0;
}

int ArchiveWriterWrite(ArchiveWriter *writer, const void *data, uint32_t length)
{
    if (writer->failed || !writer->entryOpen) return -1;
    // The CRC covers the uncompressed data, chained from 0 over every call.
    writer->crc = crc32(writer->crc, (const Bytef *)data, length);
    return Compress(writer, (const uint8_t *)data, length) == 0 ? 0 : Fail(writer);
}

int ArchiveWriterFinishEntry(ArchiveWriter *writer)
{
    if (writer->failed || !writer->entryOpen) return -1;
    if (FinishCompressor(writer) != 0) return Fail(writer);
    uint32_t uncompressed = (uint32_t)writer->stream.total_in, compressed = (uint32_t)writer->stream.total_out;
    writer->entryOpen = 0;

    uint8_t fields[16];
    PutField(fields, kEntryTag);
    PutField(fields + 4, uncompressed);
    PutField(fields + 8, compressed);
    PutField(fields + 12, writer->crc);
    // The sum is taken in 64 bits so an archive growing past 4 GiB fails instead of wrapping.
    uint64_t total = (uint64_t)writer->totalSize + kEntryHeaderSize + writer->nameLength + compressed;
    if (WriterPatch(writer, fields, sizeof fields) != 0 || total > 0xFFFFFFFFu) return Fail(writer);
    writer->totalSize = (uint32_t)total;
    writer->entryCount++;
    return 0;
}

int ArchiveWriterClose(ArchiveWriter *writer)
{
    if (!writer) return -1;
    int result = writer->failed ? -1 : 0;
    // An entry still open at close has its compressor ended and makes the result -1. The header is
    // still patched unless a write failed.
    if (writer->entryOpen) {
        EndCompressor(writer);
        result = -1;
    }
    if (writer->file && !writer->failed) {
        uint8_t header[kArchiveHeaderSize];
        PutField(header, kArchiveTag);
        PutField(header + 4, writer->totalSize);
        PutField(header + 8, writer->volumeSize);
        // Byte 12 is the volume count. A single file with currentVolume 0 gives 1.
        header[12] = (uint8_t)(writer->currentVolume + 1);
        PutField(header + 13, writer->entryCount);
        writer->patchVolume = 0;
        // The patch goes back to the reserved header in volume 0, which WriterPatch reopens if
        // later volumes were written.
        writer->patchOffset = writer->archiveStart;
        if (WriterPatch(writer, header, sizeof header) != 0) result = -1;
    }
    FileClose(writer->file);
    MemFree(writer->output);
    MemFree(writer);
    return result;
}

int ArchiveWriterAddFile(ArchiveWriter *writer, KvFile file, const char *name)
{
    // The shared copy buffer is used when there is one. Otherwise a private block is allocated and
    // freed before returning.
    uint8_t *buffer = gCopyBuffer ? gCopyBuffer : (uint8_t *)MemAlloc(kBlockSize);
    int ok = buffer && FileSeek(file, 0) && ArchiveWriterBeginEntry(writer, name, 0, 0, 0) == 0;
    int32_t got = 0;
    while (ok && (got = FileRead(file, buffer, kBlockSize)) > 0) {
        ok = ArchiveWriterWrite(writer, buffer, (uint32_t)got) == 0;
    }
    // The loop stops at zero bytes read or at any other non-positive count. Only zero, the end of
    // the file, lets the entry finish.
    ok = ok && got == 0 && ArchiveWriterFinishEntry(writer) == 0;
    if (buffer != gCopyBuffer) MemFree(buffer);
    // Any failure marks the writer failed, even one before the entry began, such as a missing
    // buffer or a failed seek.
    if (!ok) writer->failed = 1;
    return ok;
}

int ArchiveWriterAddMemory(ArchiveWriter *writer, const void *data, uint32_t length, const char *name)
{
    // Each step runs only if the previous one gave 0. A failed write or finish leaves the writer
    // marked failed.
    return ArchiveWriterBeginEntry(writer, name, 0, 0, 0) == 0 && ArchiveWriterWrite(writer, data, length) == 0 &&
           ArchiveWriterFinishEntry(writer) == 0;
}
