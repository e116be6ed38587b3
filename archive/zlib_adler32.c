/* zlib's Adler-32 in its smallest form. The module's zlib inflates raw deflate streams only,
   which carry no Adler-32, so speed does not matter here; zlib still refers to the function. */
#include <zlib.h>

uLong ZEXPORT adler32(uLong adler, const Bytef *buf, uInt len)
{
    uLong a = adler & 0xFFFF, b = adler >> 16;
    if (!buf) return 1;
    while (len--) {
        a = (a + *buf++) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}
