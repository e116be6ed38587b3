// The message table: texts picked by the process-wide language from one NUL-separated array.
#include "ui/message_table.h"

// Generated into the build tree from ui/messages.txt by scripts/gen-messages.
#include "ui/message_texts.h"

static_assert(kSecondKoreanOwner == kMsgAbort, "the second Korean text must be the uninstall side's Abort label");

int gLanguage = 1;

// The index-th text of kMessageTexts. Walking the array costs a few microseconds per call
// and saves an offset table; texts are looked up only when they are shown.
static const char *NthText(unsigned index)
{
    const char *text = kMessageTexts;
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
