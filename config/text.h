// Text operations on fixed 260-byte buffers: bounded appends, trimming, backslashes, fields, numbers.
#ifndef KORVANE_CONFIG_TEXT_H
#define KORVANE_CONFIG_TEXT_H

#include <stddef.h>
#include <stdint.h>

// Size of a path or text buffer; the text itself holds at most kMaxPath - 1 characters.
constexpr int kMaxPath = 260;

// Appends tail so that text holds at most size - 1 characters; a text already that long is left as it is.
char *AppendBounded(size_t size, char *text, const char *tail);

// 1 when text is absent, empty, or only spaces and tabs; else 0.
int IsBlank(const char *text);

// The in-place operations below change text and return it. Those that lengthen it
// assume a buffer of kMaxPath bytes and cut the result at kMaxPath - 1 characters.
char *TrimLeft(char *text);
char *TrimRight(char *text);
char *Trim(char *text);
char *StripLeadingBackslashes(char *text);
char *StripTrailingBackslashes(char *text);
char *StripBackslashes(char *text);

// Trims; then appends a backslash unless the text is empty or already ends with one.
char *AddTrailingBackslash(char *text);

// Trims; then removes one trailing backslash, except from a drive root (C:\), a lone
// backslash, and a two-character text that begins with a backslash.
char *RemoveTrailingBackslash(char *text);

// Trims; then puts the text between double quotes, adding only the quotes that are
// missing; an empty text becomes "". A text too long for both quotes is cut inside them.
char *QuotePath(char *text);

// C:foo becomes C:\foo and C: becomes C:\; any other text is left as it is.
char *InsertRootBackslash(char *text);

// Comma tokenizer over one process-wide copy of text (at most 1559 characters).
// Given text, starts over on it; given NULL, goes on where the previous call stopped.
// Returns the next field (empty once the text is used up) and, when out is given,
// copies it there (at most kMaxPath - 1 characters). Fields are not trimmed.
char *NextField(char *out, const char *text);

// Decimal n with a comma before every group of three digits (1234567 gives 1,234,567).
// The result lives in a process-wide buffer that the next call overwrites.
char *FormatThousands(uint32_t n);

#endif
