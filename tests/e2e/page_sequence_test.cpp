// The wizard's pages in the real module, forward and back, for every combination of licence
// and information texts; cancelling, closing and a second start of the same Package.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

// Both texts contain CR LF and are compared verbatim with the page's text control.
const char kLicence[] = "Licence terms.\r\nSecond line.";
const char kInformation[] = "Read this first.\r\nSecond line.";

// process_ is the last run started by StartWizard, and Page searches only that process.
class PageSequence : public EndToEnd {
protected:
    // Starts install mode for a Package with the texts asked for; the welcome page.
    HWND StartWizard(bool licence, bool information)
    {
        PackageSpec spec;
        if (licence) spec.licence = kLicence;
        if (information) spec.information = kInformation;
        // The Package is built as Setup.exe in kFolder, the path the second-start test reuses.
        process_ = StartInstall(Package(spec));
        return Page(IDC_WELCOME_LINE1, kCaption);
    }

    // The page of this wizard that has control id and whose caption contains captionPart.
    HWND Page(int id, const std::string &captionPart)
    {
        // The control id tells page kinds apart, and the caption part narrows the match among
        // pages that share a control.
        return gui::FindDialogWithControl(Id(process_), id, captionPart, kLongWait);
    }

    // The licence and information pages share IDC_TEXT and differ only in their caption's suffix.
    HWND LicencePage() { return Page(IDC_TEXT, " - License"); }
    HWND InformationPage() { return Page(IDC_TEXT, " - Information"); }
    HWND FolderPage() { return Page(IDC_FOLDER_EDIT, kCaption); }

    // Clicks id on page and waits until the page has gone.
    static void Leave(HWND page, int id)
    {
        // The wait for the page to go keeps the next Page lookup from finding the page just left.
        ASSERT_TRUE(gui::Click(page, id)) << "button " << id << " missing or disabled";
        ASSERT_TRUE(gui::WaitGone(page, kLongWait)) << "the page stays after button " << id;
    }

    // On a licence page not yet agreed: Next disabled, focus on Cancel; I Agree turns that round.
    static void Agree(HWND licence)
    {
        EXPECT_EQ(gui::Text(licence), std::string(kCaption) + " - License");
        EXPECT_EQ(gui::ControlText(licence, IDC_TEXT), kLicence);
        // The licence page reuses the Prev button as "I Agree".
        EXPECT_EQ(gui::ControlText(licence, IDC_PREV), "I Agree");
        EXPECT_FALSE(gui::ControlEnabled(licence, IDC_NEXT));
        EXPECT_TRUE(gui::WaitForFocus(licence, IDC_CANCEL)) << "focus on " << gui::FocusedControlId(licence);
        ASSERT_TRUE(gui::Click(licence, IDC_PREV));
        // The change happens in the other process, so it is polled rather than read at once.
        EXPECT_TRUE(gui::WaitFor([&] { return gui::ControlEnabled(licence, IDC_NEXT); })) << "Next stays disabled";
        EXPECT_FALSE(gui::ControlEnabled(licence, IDC_PREV)) << "I Agree stays enabled";
        EXPECT_TRUE(gui::WaitForFocus(licence, IDC_NEXT)) << "focus on " << gui::FocusedControlId(licence);
    }

    HANDLE process_ = NULL;
};

// Which of the two optional texts the Package carries. Each of the four combinations is a test
// case.
struct Texts {
    bool licence, information;
};

class PageSequenceForTexts : public PageSequence, public ::testing::WithParamInterface<Texts> {};

TEST_P(PageSequenceForTexts, LeadsToTheFolderPageAndBackThroughThePagesOfThePackagesTexts)
{
    // The walk goes forward to the folder page, then back as far as the Package's text pages
    // allow.
    const Texts texts = GetParam();
    HWND welcome = StartWizard(texts.licence, texts.information);
    ASSERT_TRUE(welcome) << "no welcome page";
    Leave(welcome, IDC_NEXT);

    if (texts.licence) {
        HWND licence = LicencePage();
        ASSERT_TRUE(licence) << "no licence page";
        Agree(licence);
        Leave(licence, IDC_NEXT);
    }
    if (texts.information) {
        HWND information = InformationPage();
        ASSERT_TRUE(information) << "no information page";
        EXPECT_EQ(gui::ControlText(information, IDC_TEXT), kInformation);
        // Prev on the information page leads back to the licence page, so it shows only when there
        // is one.
        EXPECT_EQ(gui::ControlVisible(information, IDC_PREV), texts.licence) << "Prev only with a licence text";
        if (texts.licence) EXPECT_EQ(gui::ControlText(information, IDC_PREV), "Prev");
        if (texts.licence)
            EXPECT_TRUE(gui::WaitForFocus(information, IDC_NEXT)) << "focus on " << gui::FocusedControlId(information);
        Leave(information, IDC_NEXT);
    }

    HWND folder = FolderPage();
    ASSERT_TRUE(folder) << "no install folder page";
    // The folder page offers Prev only when a text page lies before it. Without any, the walk ends
    // here.
    EXPECT_EQ(gui::ControlVisible(folder, IDC_PREV), texts.licence || texts.information);
    if (!texts.licence && !texts.information) return;

    Leave(folder, IDC_PREV);
    if (texts.information) {
        HWND information = InformationPage();
        ASSERT_TRUE(information) << "Prev did not lead back to the information page";
        // Without a licence the information page is the first page reachable back, so the walk
        // stops.
        if (!texts.licence) return;
        // Coming back, the focus rests on Prev, whereas going forward it rests on Next.
        EXPECT_TRUE(gui::WaitForFocus(information, IDC_PREV)) << "focus on " << gui::FocusedControlId(information);
        Leave(information, IDC_PREV);
    }
    HWND licence = LicencePage();
    ASSERT_TRUE(licence) << "no way back to the licence page";
    // Agreement survives the walk back: Next stays enabled and I Agree stays disabled.
    EXPECT_TRUE(gui::ControlEnabled(licence, IDC_NEXT)) << "the licence is already agreed";
    EXPECT_FALSE(gui::ControlEnabled(licence, IDC_PREV)) << "I Agree once agreed";
}

INSTANTIATE_TEST_SUITE_P(Wizard, PageSequenceForTexts,
                         ::testing::Values(Texts{false, false}, Texts{true, false}, Texts{false, true}, Texts{true, true}),
                         [](const ::testing::TestParamInfo<Texts> &info) {
                             // Gives names such as "LicenceAndNoInformation" for {true, false}.
                             return std::string(info.param.licence ? "Licence" : "NoLicence") + "And" +
                                    (info.param.information ? "Information" : "NoInformation");
                         });

TEST_F(PageSequence, CancelOnTheWelcomePageEndsTheRunAtOnce)
{
    HWND welcome = StartWizard(true, true);
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(gui::Click(welcome, IDC_CANCEL));
    // An exit code of 0 within the wait shows that Cancel asked nothing and led to no further
    // page.
    EXPECT_EQ(ExitCode(process_), 0u) << "a question or the next page instead of the end";
}

TEST_F(PageSequence, ClosingTheLicencePageBeforeAgreeingEndsTheRunWithoutAQuestion)
{
    HWND welcome = StartWizard(true, false);
    ASSERT_TRUE(welcome);
    Leave(welcome, IDC_NEXT);
    HWND licence = LicencePage();
    ASSERT_TRUE(licence);
    // SC_CLOSE is posted before agreeing, and the run ends at once with 0.
    ASSERT_TRUE(gui::PostSysCommand(licence, SC_CLOSE));
    EXPECT_EQ(ExitCode(process_), 0u);
}

TEST_F(PageSequence, ClosingTheLicencePageAfterAgreeingAsksAndNoKeepsThePage)
{
    HWND welcome = StartWizard(true, false);
    ASSERT_TRUE(welcome);
    Leave(welcome, IDC_NEXT);
    HWND licence = LicencePage();
    ASSERT_TRUE(licence);
    Agree(licence);
    ASSERT_TRUE(gui::PostSysCommand(licence, SC_CLOSE));
    // The question is found by its No button in this wizard's process.
    HWND question = gui::FindDialogWithControl(Id(process_), IDNO, "", kLongWait);
    ASSERT_TRUE(question) << "no question";
    EXPECT_EQ(gui::Text(question), kCaption);
    EXPECT_EQ(gui::MessageBoxText(question), "Installation is not yet completed.\n\nAbort installation?");
    ASSERT_TRUE(gui::Press(question, IDNO));
    ASSERT_TRUE(gui::WaitGone(question));
    EXPECT_TRUE(IsWindow(licence) && IsWindowVisible(licence)) << "the licence page went";
    // A zero wait returns WAIT_TIMEOUT only while the run is still going, so No kept it alive.
    EXPECT_EQ(WaitForSingleObject(process_, 0), (DWORD)WAIT_TIMEOUT) << "the run ended";
}

TEST_F(PageSequence, ASecondStartOfTheSamePackageEndsAndLeavesTheOpenWizard)
{
    HWND welcome = StartWizard(false, false);
    ASSERT_TRUE(welcome);
    // The same Setup.exe is started again while the first wizard is open. The second run must end
    // with 0, show no window and leave the first run and its page as they were.
    HANDLE second = StartInstall(std::string(kFolder) + "\\Setup.exe");
    EXPECT_EQ(ExitCode(second), 0u);
    EXPECT_TRUE(IsWindow(welcome)) << "the first wizard's page went";
    EXPECT_EQ(WaitForSingleObject(process_, 0), (DWORD)WAIT_TIMEOUT) << "the first run ended";
    EXPECT_FALSE(gui::FindDialog(Id(second), "", 0)) << "the second start showed a window";
}

}  // namespace
}  // namespace e2e
