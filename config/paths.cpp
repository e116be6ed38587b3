// Splitting and joining paths: drive, folder, file name, extension.
#include "config/paths.h"

#include <string.h>

#include "config/text.h"

static const char kBlanks[] = " \t";

static char gDrive[kMaxPath];
static char gFolder[kMaxPath];
static char gFileName[kMaxPath];
static char gExtension[kMaxPath];
static char gJoined[kMaxPath];

// Copies path into out (kMaxPath bytes) without its leading and trailing blanks; path may lie in out.
static char *TrimmedCopy(char *out, const char *path)
{
    const char *from = path ? path + strspn(path, kBlanks) : "";
    size_t len = strlen(from);
    if (len > kMaxPath - 1)
        len = kMaxPath - 1;
    memmove(out, from, len);
    out[len] = 0;
    return TrimRight(out);
}

static int IsUnc(const char *text)
{
    return text[0] == '\\' && text[1] == '\\';
}

// Trimmed copy with its root spelled out: C:x becomes C:\x, \\server becomes \\server\,
// \\server\share becomes \\server\share\.
static char *NormalisedCopy(char *out, const char *path)
{
    TrimmedCopy(out, path);
    if (IsUnc(out)) {
        char *share = strchr(out + 2, '\\');
        if (!share || (share[1] && !strchr(share + 1, '\\')))
            AppendBounded(kMaxPath, out, "\\");
        return out;
    }
    return InsertRootBackslash(out);
}

// The dot that starts the extension of text, or NULL.
static char *FindExtension(char *text)
{
    char *dot = strrchr(text, '.');
    return dot && !strpbrk(dot, ":\\") ? dot : NULL;
}

int IsAbsolutePath(const char *path)
{
    if (!path)
        return 0;
    path += strspn(path, kBlanks);
    return (path[0] && path[1] == ':') || IsUnc(path);
}

char *DrivePart(const char *path)
{
    char *text = TrimmedCopy(gDrive, path);
    char *end = text;
    if (text[0] && text[1] == ':') {
        end = text + 2;
    } else if (IsUnc(text)) {
        char *share = strchr(text + 2, '\\');
        if (share && *++share && *share != '\\')
            end = share[1] == ':' ? share + 2 : share + strcspn(share, "\\");
    }
    *end = 0;
    return text;
}

char *FolderPart(const char *path)
{
    char *last = strrchr(NormalisedCopy(gFolder, path), '\\');
    if (last)
        last[1] = 0;
    else
        gFolder[0] = 0;
    return RemoveTrailingBackslash(gFolder);
}

char *FileNamePart(const char *path)
{
    char *last = strrchr(NormalisedCopy(gFileName, path), '\\');
    if (last)
        memmove(gFileName, last + 1, strlen(last + 1) + 1);
    return gFileName;
}

char *ExtensionPart(const char *path)
{
    char *dot = FindExtension(TrimmedCopy(gExtension, path));
    if (dot)
        memmove(gExtension, dot, strlen(dot) + 1);
    else
        gExtension[0] = 0;
    return gExtension;
}

char *ReplaceExtension(char *path, const char *extension)
{
    char *dot = FindExtension(Trim(path));
    if (dot) {
        *dot = 0;
        AppendBounded(kMaxPath, path, extension);
    }
    return path;
}

char *JoinPath(const char *first, const char *second)
{
    // Built aside so that either input may be an earlier result of this function.
    char joined[kMaxPath];
    joined[0] = 0;
    if (first)
        AppendBounded(kMaxPath, joined, first);
    if (!IsBlank(second)) {
        AddTrailingBackslash(joined);
        second += strspn(second, kBlanks);
        AppendBounded(kMaxPath, joined, second + strspn(second, "\\"));
    }
    memcpy(gJoined, joined, kMaxPath);
    return gJoined;
}
