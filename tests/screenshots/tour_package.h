// The Packages of the screenshot tour, in English or Korean, and the machine they meet.
#ifndef KORVANE_TESTS_SCREENSHOTS_TOUR_PACKAGE_H
#define KORVANE_TESTS_SCREENSHOTS_TOUR_PACKAGE_H

#include <windows.h>

#include <string>

#include "e2e/package_builder.h"

namespace shots {

// What the tour's Packages say, in UTF-8; a Package carries it in the language's code page.
struct TourTexts {
    const char *code;  // the output's sub-folder name: en, ko
    int language;      // [General] Language
    UINT codePage;
    const char *title, *stamp, *licence, *information, *header, *footer;
    const char *headerFont, *footerFont;  // [Background] HeaderFont and FooterFont: Hangul needs its charset
};

extern const TourTexts kEnglish, kKorean;

// The Package of the whole tour: licence and information texts, the wizard bitmap (a BMP
// file's bytes), a full-screen backdrop, source files, a [MiscFile] whose destination exists
// already (the overwrite question), a shortcut that cannot be made (a failing phase's
// warning), the finish page's two offers and an uninstaller.
e2e::PackageSpec TourPackage(const TourTexts &texts, const std::string &bitmap);

// A plain Package of the same product that needs a restart at its end.
e2e::PackageSpec RestartPackage(const TourTexts &texts, const std::string &bitmap);

// Readies the machine for TourPackage: an older file where its [MiscFile] goes, and a file
// where its shortcut's folder would go. Whether that succeeded.
bool PrepareMachine();

// The wizard bitmap file at path as a Package stores it ("KV" in place of "BM"), or empty
// when it is no BMP file.
std::string StoredBitmap(const std::string &path);

}  // namespace shots

#endif
