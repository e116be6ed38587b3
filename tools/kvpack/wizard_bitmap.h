// The wizard bitmap: the BMP files the module can draw, and the form it is stored in.
#ifndef KORVANE_KVPACK_WIZARD_BITMAP_H
#define KORVANE_KVPACK_WIZARD_BITMAP_H

#include <stdint.h>

#include <string>
#include <vector>

// Why the file's bytes are not a bitmap the wizard draws correctly, or the empty text.
// The module ignores the file header and takes the pixels right after a 40-byte
// BITMAPINFOHEADER and its colour table, so kvpack accepts exactly that: a "BM" file,
// a 40-byte header, a positive width and height (bottom-up rows), one plane, 1, 4, 8, 16,
// 24 or 32 bits per pixel, no compression, at most 256 colours, pixel data starting
// right after the colour table and long enough for every row.
std::string WizardBitmapProblem(const std::vector<uint8_t> &bytes);

// The bytes as stored in a Package: the first two ("BM") replaced by "KV".
std::vector<uint8_t> StoredWizardBitmap(std::vector<uint8_t> bytes);

#endif
