// Draws the demo's wizard bitmap: a 110 x 280 palette BMP with a dusk gradient, an open
// parcel and the letter K, written as the uncompressed Windows 3 BMP that the wizard draws.
//   kv_demo_bitmap OUTPUT.bmp
#include <stdint.h>
#include <stdio.h>

#include <vector>

namespace {

constexpr int kWidth = 110, kHeight = 280;
constexpr int kGradientColors = 200;
enum Color : uint8_t { kBoxFront = 200, kBoxTop, kBoxSide, kTape, kWhite, kShadow };

struct Rgb {
    uint8_t r, g, b;
};

std::vector<Rgb> Palette()
{
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    for (int i = 0; i < kGradientColors; i++) {
        // From a clear blue at the top to a deep night blue at the bottom.
        palette[i] = Rgb{(uint8_t)(24 - 18 * i / kGradientColors), (uint8_t)(110 - 90 * i / kGradientColors),
                         (uint8_t)(210 - 150 * i / kGradientColors)};
    }
    palette[kBoxFront] = {232, 150, 60};
    palette[kBoxTop] = {250, 190, 110};
    palette[kBoxSide] = {190, 110, 40};
    palette[kTape] = {250, 230, 170};
    palette[kWhite] = {255, 255, 255};
    palette[kShadow] = {10, 20, 50};
    return palette;
}

// The picture, top row first.
uint8_t Pixel(int x, int y)
{
    // The parcel: a box seen from the front and a little from above, centred near the top.
    int left = 25, right = 75, top = 70, bottom = 115, depth = 12;
    if (y > bottom && y <= bottom + 4 && x >= left + 4 && x <= right + depth) return kShadow;
    if (x >= left && x <= right && y >= top && y <= bottom) return (x >= 47 && x <= 53) ? kTape : kBoxFront;
    if (y >= top - depth && y < top && x >= left + (top - y) && x <= right + (top - y)) {
        return (x - (top - y) >= 47 && x - (top - y) <= 53) ? kTape : kBoxTop;
    }
    if (x > right && x <= right + depth && y >= top - (x - right) && y <= bottom - (x - right)) return kBoxSide;
    // The letter K below it.
    int kx = 38, ky = 150, height = 44;
    if (y >= ky && y < ky + height) {
        int row = y - ky, middle = height / 2;
        if (x >= kx && x < kx + 7) return kWhite;
        int diagonal = kx + 7 + (row < middle ? middle - row : row - middle);
        if (x >= diagonal && x < diagonal + 8) return kWhite;
    }
    return (uint8_t)(y * (kGradientColors - 1) / (kHeight - 1));
}

void Put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void Put32(std::vector<uint8_t> &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: kv_demo_bitmap OUTPUT.bmp\n");
        return 2;
    }
    const uint32_t rowBytes = (kWidth + 3) / 4 * 4;
    const uint32_t offset = 14 + 40 + 256 * 4, size = offset + rowBytes * kHeight;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, size);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, kWidth);
    Put32(b, kHeight);
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, rowBytes * kHeight);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (const Rgb &c : Palette()) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    for (int y = kHeight - 1; y >= 0; y--) {
        for (uint32_t x = 0; x < rowBytes; x++) b.push_back(x < (uint32_t)kWidth ? Pixel((int)x, y) : 0);
    }
    FILE *file = fopen(argv[1], "wb");
    bool ok = file && fwrite(b.data(), 1, b.size(), file) == b.size();
    if (file && fclose(file) != 0) ok = false;
    if (!ok) {
        fprintf(stderr, "kv_demo_bitmap: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
