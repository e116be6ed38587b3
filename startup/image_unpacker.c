/* Inflates the module's packed code and data into their place before anything else runs.
 * Built on its own into code that works at any address: no globals, no constant tables, no
 * calls outside this file (the packing step refuses an object with relocations). The input
 * is the build's own raw deflate stream, so it is not checked. */

typedef unsigned char Byte;
typedef unsigned short Count;

/* A canonical Huffman code: how many codes of each length, and the symbols in code order. */
typedef struct {
    Count counts[16];
    Count symbols[288];
} Code;

typedef struct {
    const Byte *in;
    unsigned bits;   /* bits of the current input byte not yet used, lowest first */
    unsigned left;   /* how many */
    Byte *out;
    Code literals;
    Code distances;
} Inflater;

static unsigned Bits(Inflater *s, int n)
{
    unsigned value = 0;
    for (int i = 0; i < n; i++) {
        if (!s->left) {
            s->bits = *s->in++;
            s->left = 8;
        }
        value |= (s->bits & 1) << i;
        s->bits >>= 1;
        s->left--;
    }
    return value;
}

static void Build(Code *code, const Byte *lengths, int n)
{
    Count next[16];
    for (int i = 0; i < 16; i++) code->counts[i] = 0;
    for (int i = 0; i < n; i++) code->counts[lengths[i]]++;
    code->counts[0] = 0;
    Count sum = 0;
    for (int i = 0; i < 16; i++) {
        next[i] = sum;
        sum += code->counts[i];
    }
    for (int i = 0; i < n; i++)
        if (lengths[i]) code->symbols[next[lengths[i]]++] = (Count)i;
}

static unsigned Decode(Inflater *s, const Code *code)
{
    int first = 0, index = 0;
    for (int length = 1;; length++) {
        first = first * 2 + (int)Bits(s, 1);
        int count = code->counts[length];
        if (first < count) return code->symbols[index + first];
        index += count;
        first -= count;
    }
}

/* Extra bits of length (step 4) or distance (step 2) code i; its base counts up from first. */
static unsigned ExtraBits(unsigned i, unsigned step)
{
    return i < 2 * step ? 0 : i / step - 1;
}

static unsigned Base(unsigned i, unsigned step, unsigned first)
{
    for (unsigned j = 0; j < i; j++) first += 1u << ExtraBits(j, step);
    return first;
}

static unsigned Value(Inflater *s, unsigned i, unsigned step, unsigned first)
{
    return Base(i, step, first) + Bits(s, (int)ExtraBits(i, step));
}

static void Block(Inflater *s)
{
    for (;;) {
        unsigned symbol = Decode(s, &s->literals);
        if (symbol < 256) {
            *s->out++ = (Byte)symbol;
            continue;
        }
        if (symbol == 256) return;
        symbol -= 257;
        unsigned length = symbol == 28 ? 258 : Value(s, symbol, 4, 3);
        unsigned distance = Value(s, Decode(s, &s->distances), 2, 1);
        for (; length; length--, s->out++) *s->out = s->out[-(int)distance];
    }
}

/* The order of the code length code's lengths: 16, 17, 18, 0, then 8, 7, 9, 6, ... 1, 15. */
static unsigned LengthOrder(unsigned i)
{
    if (i < 3) return 16 + i;
    if (i == 3) return 0;
    i -= 4;
    return i & 1 ? 8 - (i + 1) / 2 : 8 + i / 2;
}

static void ReadCodes(Inflater *s)
{
    Byte lengths[288 + 32];
    unsigned literals = Bits(s, 5) + 257;
    unsigned distances = Bits(s, 5) + 1;
    unsigned lengthCodes = Bits(s, 4) + 4;
    for (unsigned i = 0; i < 19; i++) lengths[LengthOrder(i)] = (Byte)(i < lengthCodes ? Bits(s, 3) : 0);
    Build(&s->literals, lengths, 19);
    for (unsigned n = 0; n < literals + distances;) {
        unsigned symbol = Decode(s, &s->literals);
        unsigned repeat = 1;
        Byte value = (Byte)symbol;
        if (symbol == 16) {
            value = lengths[n - 1];
            repeat = Bits(s, 2) + 3;
        } else if (symbol == 17) {
            value = 0;
            repeat = Bits(s, 3) + 3;
        } else if (symbol == 18) {
            value = 0;
            repeat = Bits(s, 7) + 11;
        }
        while (repeat--) lengths[n++] = value;
    }
    Build(&s->literals, lengths, (int)literals);
    Build(&s->distances, lengths + literals, (int)distances);
}

static void FixedCodes(Inflater *s)
{
    Byte lengths[288];
    for (int i = 0; i < 288; i++) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    Build(&s->literals, lengths, 288);
    for (int i = 0; i < 30; i++) lengths[i] = 5;
    Build(&s->distances, lengths, 30);
}

/* Inflates the raw deflate stream at in to out. */
void KvUnpack(Byte *out, const Byte *in)
{
    Inflater s;
    s.in = in;
    s.left = 0;
    s.out = out;
    unsigned last;
    do {
        last = Bits(&s, 1);
        unsigned type = Bits(&s, 2);
        if (type == 0) {
            s.left = 0;
            unsigned length = s.in[0] | s.in[1] << 8;
            s.in += 4;
            while (length--) *s.out++ = *s.in++;
            continue;
        }
        if (type == 1) FixedCodes(&s);
        else ReadCodes(&s);
        Block(&s);
    } while (!last);
}
