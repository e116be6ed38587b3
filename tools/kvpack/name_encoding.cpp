// Name conversion: ASCII as it is, other names through iconv (POSIX) or
// WideCharToMultiByte (Windows), refusing anything that does not convert exactly.
#include "tools/kvpack/name_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <iconv.h>
#endif

namespace {

bool IsAnsiCodePage(int codePage)
{
    // The same list that Start names in its refusal.
    return codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           (codePage >= 1250 && codePage <= 1258);
}

#ifndef _WIN32
iconv_t OpenConverter(int codePage)
{
    iconv_t converter = iconv_open(("CP" + std::to_string(codePage)).c_str(), "UTF-8");
    // iconv implementations differ in the names they accept, so "CP949" is tried before
    // "WINDOWS-949".
    if (converter == (iconv_t)-1) converter = iconv_open(("WINDOWS-" + std::to_string(codePage)).c_str(), "UTF-8");
    return converter;
}
#endif

// The name's bytes in the code page, or false.
bool Convert(int codePage, const std::filesystem::path &name, std::string *bytes)
{
#ifdef _WIN32
    const std::wstring &wide = name.native();
    // An empty name gives empty bytes without calling the converter.
    if (wide.empty()) return bytes->clear(), true;
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS together with usedDefault makes any character without an exact form a
    // failure, instead of a look-alike or the default character.
    int n = WideCharToMultiByte((UINT)codePage, WC_NO_BEST_FIT_CHARS, wide.data(), (int)wide.size(), nullptr, 0,
                                nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    bytes->assign((size_t)n, '\0');
    WideCharToMultiByte((UINT)codePage, WC_NO_BEST_FIT_CHARS, wide.data(), (int)wide.size(), &(*bytes)[0], n,
                        nullptr, &usedDefault);
    return !usedDefault;
#else
    iconv_t converter = OpenConverter(codePage);
    if (converter == (iconv_t)-1) return false;
    std::string input = name.native();
    std::string output(input.size() * 4 + 4, '\0');
    char *in = &input[0], *out = &output[0];
    size_t inLeft = input.size(), outLeft = output.size();
    bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != (size_t)-1 &&
              iconv(converter, nullptr, nullptr, &out, &outLeft) != (size_t)-1;
    iconv_close(converter);
    // Input left unconverted also refuses the name, so a partial result is never returned.
    if (!ok || inLeft != 0) return false;
    bytes->assign(&output[0], out);
    return true;
#endif
}

}  // namespace

std::string NameEncoder::Start(int codePage)
{
    // 0 is always accepted and means ASCII names only.
    if (codePage != 0 && !IsAnsiCodePage(codePage)) {
        return "code page " + std::to_string(codePage) +
               " is not a Windows ANSI code page (874, 932, 936, 949, 950, 1250 to 1258)";
    }
#ifdef _WIN32
    if (codePage != 0 && !IsValidCodePage((UINT)codePage)) {
        return "code page " + std::to_string(codePage) + " is not installed on this system";
    }
#else
    if (codePage != 0) {
        iconv_t converter = OpenConverter(codePage);
        if (converter == (iconv_t)-1) return "code page " + std::to_string(codePage) + " is not known to iconv here";
        iconv_close(converter);
    }
#endif
    // The code page changes only when every check passed; a refused one leaves the previous
    // setting.
    codePage_ = codePage;
    return "";
}

bool NameEncoder::Encode(const std::filesystem::path &name, std::string *bytes, std::string *problem) const
{
    const auto &native = name.native();
    bool ascii = true;
    // The backslash test runs on the native characters (wide ones on Windows) before any
    // conversion, whatever the code page.
    for (auto c : native) {
        if (c == '\\') {
            *problem = "contains a backslash, which Windows takes for a folder separator";
            return false;
        }
        ascii = ascii && (unsigned)c < 0x80;
    }
    // Pure ASCII names are copied byte for byte, whatever the code page.
    if (ascii) {
        bytes->assign(native.begin(), native.end());
        return true;
    }
    if (codePage_ == 0) {
        *problem = "is not plain ASCII; give the code page of the systems it is for (for example --code-page 949 "
                   "for Korean Windows) or rename it";
        return false;
    }
    if (!Convert(codePage_, name, bytes)) {
        *problem = "cannot be written exactly in code page " + std::to_string(codePage_) +
                   " (or is not valid UTF-8); rename it";
        return false;
    }
    // The conversion can yield a 0x5C byte inside a multibyte character, so the converted bytes
    // are checked again.
    if (bytes->find('\\') != std::string::npos) {
        *problem = "has a character whose code page " + std::to_string(codePage_) +
                   " form contains a backslash byte, which the installer would take for a folder separator; rename it";
        return false;
    }
    return true;
}
