// The benchmark's limit: what any installer of raw-deflate data must do at least. Reads a data
// file that scripts/bench writes from the payload, inflates each file through a 16 KiB buffer
// (the module's zlib) and writes it with CreateFile/WriteFile under FOLDER. Exit code 0 when every file was written.
//
//   bench_limit DATA FOLDER
//
// DATA: "KVBL", then per entry a kind byte (0 folder, 1 file), a 16-bit name length and the
// name relative to FOLDER (backslashes); a file then has its size and packed size (32 bits,
// little-endian) and its raw-deflate data.
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <zlib.h>

namespace {

const DWORD kBuffer = 16 * 1024;
unsigned char gIn[kBuffer], gOut[kBuffer];

bool ReadExactly(HANDLE file, void *data, DWORD size)
{
    DWORD read = 0;
    return ReadFile(file, data, size, &read, NULL) && read == size;
}

uint32_t Little32(const unsigned char *bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

// Inflates packed bytes of data into a new file at path.
bool WriteOne(HANDLE data, const char *path, uint32_t packed, z_stream *stream)
{
    HANDLE out = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (out == INVALID_HANDLE_VALUE) return false;
    bool good = inflateReset(stream) == Z_OK;
    int status = Z_OK;
    while (good && status != Z_STREAM_END) {
        if (!stream->avail_in && packed) {
            DWORD take = packed < kBuffer ? packed : kBuffer;
            good = ReadExactly(data, gIn, take);
            packed -= take;
            stream->next_in = gIn;
            stream->avail_in = take;
        }
        stream->next_out = gOut;
        stream->avail_out = kBuffer;
        status = inflate(stream, Z_NO_FLUSH);
        DWORD have = kBuffer - stream->avail_out, written = 0;
        good = good && (status == Z_OK || status == Z_STREAM_END) &&
               (!have || (WriteFile(out, gOut, have, &written, NULL) && written == have));
    }
    CloseHandle(out);
    return good && !packed;
}

// The same zlib as the module's, built without a default allocator.
voidpf Allocate(voidpf, uInt items, uInt size)
{
    return HeapAlloc(GetProcessHeap(), 0, (SIZE_T)items * size);
}

void Release(voidpf, voidpf block)
{
    HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) return 2;
    HANDLE data = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    unsigned char head[8];
    if (data == INVALID_HANDLE_VALUE || !ReadExactly(data, head, 4) || memcmp(head, "KVBL", 4) != 0) return 1;
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    stream.zalloc = Allocate;
    stream.zfree = Release;
    if (inflateInit2(&stream, -15) != Z_OK) return 1;
    char path[MAX_PATH + 1];
    size_t base = strlen(argv[2]);
    if (base + 2 > sizeof path) return 1;
    memcpy(path, argv[2], base);
    path[base] = '\\';
    CreateDirectoryA(argv[2], NULL);
    unsigned char kind[3];
    DWORD read = 0;
    while (ReadFile(data, kind, 3, &read, NULL) && read == 3) {
        unsigned length = kind[1] | kind[2] << 8;
        if (base + 1 + length >= sizeof path || !ReadExactly(data, path + base + 1, length)) return 1;
        path[base + 1 + length] = 0;
        if (kind[0] == 0) {
            if (!CreateDirectoryA(path, NULL)) return 1;
            continue;
        }
        if (!ReadExactly(data, head, 8) || !WriteOne(data, path, Little32(head + 4), &stream)) return 1;
    }
    inflateEnd(&stream);
    CloseHandle(data);
    return 0;
}
