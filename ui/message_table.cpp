// The message table: texts picked by the process-wide language from one NUL-separated array,
// kept packed in the image and inflated at the first text shown.
#include "ui/message_table.h"

#include <string.h>
#include <zlib.h>

#include "archive/zlib_memory.h"

// Generated into the build tree from ui/messages.txt by scripts/gen-messages, and packed
// from it by scripts/pack-messages.
#include "ui/message_texts.h"
#include "ui/message_blob.h"

static_assert(kSecondKoreanOwner == kMsgAbort, "the second Korean text must be the uninstall side's Abort label");

int gLanguage = 1;

// The texts, inflated on first use: on the thread of the first message box or caption,
// which is the user-interface thread before any worker exists. Null when that fails (no memory).
static const char *Texts(void)
{
    static char *texts;
    if (texts) return texts;
    char *unpacked = (char *)MemAlloc(kUnpackedTextsSize);
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    stream.zalloc = ZlibAlloc;
    stream.zfree = ZlibFree;
    int ok = unpacked && inflateInit2(&stream, -15) == Z_OK;
    if (ok) {
        stream.next_in = (Bytef *)kPackedTexts;
        stream.avail_in = sizeof kPackedTexts;
        stream.next_out = (Bytef *)unpacked;
        stream.avail_out = kUnpackedTextsSize;
        ok = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == kUnpackedTextsSize;
        inflateEnd(&stream);
    }
    if (!ok) {
        MemFree(unpacked);
        return nullptr;
    }
    return texts = unpacked;
}

// The index-th text, or the empty text when the texts could not be inflated. Walking the
// array costs a few microseconds per call and saves an offset table; texts are looked up only
// when they are shown.
static const char *NthText(unsigned index)
{
    const char *text = Texts();
    if (!text) return "";
    for (; index; --index)
        while (*text++) {
        }
    return text;
}

const char *MessageText(MessageId id)
{
    unsigned index = id;
    if (gLanguage == 0 && id < kMsgBilingualCount)
        index += kFirstKoreanText;
    return NthText(index);
}

const char *MessageAbortLabel(AbortSide side)
{
    if (gLanguage == 0 && side == kAbortUninstallSide)
        return NthText(kSecondKoreanText);
    return MessageText(kMsgAbort);
}
