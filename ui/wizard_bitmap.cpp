// The wizard bitmap painter: the bitmap of the package, centred or cut to its middle, in the
// bitmap frame of the page that shows it.
#include "ui/wizard_bitmap.h"

#include "config/file_system.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/pages.h"

RECT gBitmapArea;

static const uint32_t kFileHeaderSize = 14;
static const uint32_t kMaxPaletteEntries = 256;

void SetBitmapArea(HWND page)
{
    ControlRectInClient(page, IDC_BITMAP_FRAME, &gBitmapArea);
    InflateRect(&gBitmapArea, -1, -1);
}

// One axis: the area starts at start and is extent long, the bitmap is size long.
static void PlaceAxis(long start, long extent, int size, int *at, int *source, int *length)
{
    if (size <= extent) {
        *at = start + (extent - size) / 2;
        *source = 0;
        *length = size;
    } else {
        *at = start;
        *source = (size - extent) / 2;
        *length = extent;
    }
}

void PlaceWizardBitmap(const RECT *area, int width, int height, BitmapPlacement *placement)
{
    PlaceAxis(area->left, area->right - area->left, width, &placement->x, &placement->sourceX, &placement->width);
    PlaceAxis(area->top, area->bottom - area->top, height, &placement->y, &placement->sourceY, &placement->height);
}

const uint8_t *WizardBitmapBits(const uint8_t *data, uint32_t size, uint32_t *colours)
{
    if (!data || size < kFileHeaderSize + sizeof(BITMAPINFOHEADER))
        return NULL;
    const BITMAPINFOHEADER *header = (const BITMAPINFOHEADER *)(data + kFileHeaderSize);
    uint32_t rest = size - kFileHeaderSize - sizeof(BITMAPINFOHEADER);
    // The system reads the colour table at biSize and decodes compressed bits by biSizeImage:
    // only the plain layout has a size that can be checked here.
    if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || header->biHeight <= 0 ||
        header->biCompression != BI_RGB)
        return NULL;
    uint32_t count = header->biClrUsed;
    if (!count && header->biBitCount <= 8)
        count = 1u << header->biBitCount;
    if (count > rest / 4)
        return NULL;
    rest -= count * 4;
    uint64_t row = (((uint64_t)(uint32_t)header->biWidth * header->biBitCount + 31) >> 5) << 2;
    if (row > rest || row * (uint32_t)header->biHeight > rest)
        return NULL;
    *colours = count;
    return (const uint8_t *)(header + 1) + count * 4;
}

void PaintWizardBitmap(HWND page)
{
    static struct {
        WORD version;
        WORD entries;
        PALETTEENTRY colours[kMaxPaletteEntries];
    } palette;
    uint32_t colours;
    const uint8_t *bits = WizardBitmapBits(gWizardBitmap, gWizardBitmapSize, &colours);
    if (!bits)
        return;
    const BITMAPINFO *info = (const BITMAPINFO *)(gWizardBitmap + kFileHeaderSize);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(page, &paint);
    HPALETTE logical = NULL, previous = NULL;
    if (colours) {
        // A palette of more than 256 colours exceeds what a palette device shows anyway.
        if (colours > kMaxPaletteEntries)
            colours = kMaxPaletteEntries;
        palette.version = 0x300;
        palette.entries = (WORD)colours;
        for (uint32_t i = 0; i < colours; i++) {
            const RGBQUAD *quad = &info->bmiColors[i];
            PALETTEENTRY *entry = &palette.colours[i];
            entry->peRed = quad->rgbRed;
            entry->peGreen = quad->rgbGreen;
            entry->peBlue = quad->rgbBlue;
            entry->peFlags = 0;
        }
        logical = CreatePalette((const LOGPALETTE *)&palette);
        previous = SelectPalette(dc, logical, FALSE);
        RealizePalette(dc);
    }
    BitmapPlacement place;
    PlaceWizardBitmap(&gBitmapArea, info->bmiHeader.biWidth, info->bmiHeader.biHeight, &place);
    StretchDIBits(dc, place.x, place.y, place.width, place.height, place.sourceX, place.sourceY, place.width,
                  place.height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    if (logical) {
        SelectPalette(dc, previous, FALSE);
        DeleteObject(logical);
    }
    EndPaint(page, &paint);
}
