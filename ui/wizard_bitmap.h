// The wizard bitmap's layout and placement, apart from painting so that they can be tested.
#ifndef KORVANE_UI_WIZARD_BITMAP_H
#define KORVANE_UI_WIZARD_BITMAP_H

#include <windows.h>
#include <stdint.h>

// Where a bitmap goes: destination x and y, source x and y, width and height (the same at
// both ends: the bitmap is never scaled).
struct BitmapPlacement {
    int x, y;
    int sourceX, sourceY;
    int width, height;
};

// Fits a width x height bitmap into area, each axis on its own: a bitmap that fits is
// centred, a larger one shows its middle part over the whole area.
void PlaceWizardBitmap(const RECT *area, int width, int height, BitmapPlacement *placement);

// The pixel bits of the bitmap file image data (size bytes: a 14-byte file header, a
// 40-byte BITMAPINFOHEADER, the colour table, the bits), with the number of colour-table
// entries in *colours; null when data is null or is not an uncompressed bitmap of positive
// width and height whose header, colour table and rows all lie inside the size bytes.
const uint8_t *WizardBitmapBits(const uint8_t *data, uint32_t size, uint32_t *colours);

#endif
