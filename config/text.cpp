// Text operations on fixed 260-byte buffers: bounded appends, trimming, backslashes, fields, numbers.
#include "config/text.h"

#include <string.h>

static const char kBlanks[] = " \t";
static const char kBackslash[] = "\\";

// NextField's own copy of the text, cut at 1559 characters. Commas in it become terminators as
// fields are returned, so the caller's text is never changed.
static char gFieldBuffer[1560];
static char *gFieldPosition = gFieldBuffer;
// The longest result, 4,294,967,295, needs 14 bytes, so kMaxPath is ample.
static char gThousands[kMaxPath];

static char *DropLeading(char *text, const char *set)
{
    // memmove is needed because the kept text overlaps the place it moves to; the + 1 also moves
    // the terminator.
    size_t n = strspn(text, set);
    if (n)
        memmove(text, text + n, strlen(text + n) + 1);
    return text;
}

static char *DropTrailing(char *text, const char *set)
{
    size_t len = strlen(text);
    while (len && strchr(set, text[len - 1]))
        len--;
    text[len] = 0;
    return text;
}

char *AppendBounded(size_t size, char *text, const char *tail)
{
    size_t len = strlen(text);
    // Appends only when at least one character fits. Example: size 8, "abcde" and "xyz" gives n =
    // 8 - 1 - 5 = 2, so the result is "abcdexy".
    if (tail && len + 1 < size) {
        size_t n = strlen(tail);
        if (n > size - 1 - len)
            n = size - 1 - len;
        memmove(text + len, tail, n);
        text[len + n] = 0;
    }
    return text;
}

int IsBlank(const char *text)
{
    // strspn counts the leading blanks; the character after them is the terminator only when the
    // text holds nothing else.
    return !text || !text[strspn(text, kBlanks)];
}

char *TrimLeft(char *text)
{
    return DropLeading(text, kBlanks);
}

char *TrimRight(char *text)
{
    return DropTrailing(text, kBlanks);
}

char *Trim(char *text)
{
    // Trimming the right first leaves fewer bytes for TrimLeft's memmove to move.
    return TrimLeft(TrimRight(text));
}

char *StripLeadingBackslashes(char *text)
{
    return DropLeading(TrimLeft(text), kBackslash);
}

char *StripTrailingBackslashes(char *text)
{
    return DropTrailing(TrimRight(text), kBackslash);
}

char *StripBackslashes(char *text)
{
    return StripLeadingBackslashes(StripTrailingBackslashes(text));
}

char *AddTrailingBackslash(char *text)
{
    // Trimming first makes len point just past the last visible character; a text of 259
    // characters gets no backslash.
    size_t len = strlen(Trim(text));
    if (len && text[len - 1] != '\\')
        AppendBounded(kMaxPath, text, kBackslash);
    return text;
}

char *RemoveTrailingBackslash(char *text)
{
    size_t len = strlen(Trim(text));
    // "\" and "\x" are kept, and so is any text whose last two characters are ':' and one more,
    // such as "C:\". "C:\dir\" has 'r' before its backslash, so it becomes "C:\dir".
    if (len < 2 || (len == 2 && text[0] == '\\') || text[len - 2] == ':')
        return text;
    if (text[len - 1] == '\\')
        text[len - 1] = 0;
    return text;
}

char *QuotePath(char *text)
{
    size_t len = strlen(Trim(text));
    size_t front = text[0] != '"';
    // front and back are 1 for each missing quote. An empty text has a 0 at text[0], so it gets
    // both quotes and becomes "".
    size_t back = !len || text[len - 1] != '"';
    // Cutting the text would cut its closing quote too, so a cut text always gets a new one.
    if (len + front + back > kMaxPath - 1) {
        // A 259-character unquoted text keeps 260 - 2 - 1 = 257 characters, which gives 259
        // characters once both quotes are added.
        len = kMaxPath - 2 - front;
        back = 1;
    }
    memmove(text + front, text, len);
    text[0] = '"';
    len += front;
    if (back)
        text[len++] = '"';
    text[len] = 0;
    return text;
}

char *InsertRootBackslash(char *text)
{
    size_t len = strlen(text);
    // With len 2, text[2] is the terminator, so "C:" becomes "C:\".
    if (len > 1 && text[1] == ':' && text[2] != '\\') {
        // This keeps the grown text within 259 characters. "C:foo" shifts "foo" one place right,
        // sets text[2] to a backslash and text[6] to 0.
        if (len > kMaxPath - 2)
            len = kMaxPath - 2;
        memmove(text + 3, text + 2, len - 2);
        text[2] = '\\';
        text[len + 1] = 0;
    }
    return text;
}

char *NextField(char *out, const char *text)
{
    if (text) {
        size_t len = strlen(text);
        if (len > sizeof gFieldBuffer - 1)
            len = sizeof gFieldBuffer - 1;
        memmove(gFieldBuffer, text, len);
        gFieldBuffer[len] = 0;
        gFieldPosition = gFieldBuffer;
    }
    char *field = gFieldPosition;
    char *comma = strchr(field, ',');
    if (comma) {
        *comma = 0;
        gFieldPosition = comma + 1;
    } else {
        // At the end, the position rests on the terminator, so every later NULL call returns "".
        // For "a,,b" the calls give "a", "", "b", "", ...
        gFieldPosition = field + strlen(field);
    }
    if (out) {
        // out gets at most 259 characters of the field; the field returned is not cut.
        out[0] = 0;
        AppendBounded(kMaxPath, out, field);
    }
    return field;
}

char *FormatThousands(uint32_t n)
{
    char digits[10];
    int count = 0;
    // do-while, so 0 still gives "0"; ten digits cover any uint32_t.
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    char *out = gThousands;
    while (count) {
        *out++ = digits[--count];
        // Puts a comma while a multiple of three digits remain. For 1234567, commas follow '1' (6
        // left) and '4' (3 left).
        if (count && count % 3 == 0)
            *out++ = ',';
    }
    *out = 0;
    return gThousands;
}
