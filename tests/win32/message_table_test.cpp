// The message table under Wine: both languages of every message, byte for byte, placeholders, Abort labels.
#include <windows.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/message_table.h"

namespace {

// Every message as it must read; Korean in UTF-8 here, nullptr for English-only texts.
struct Message {
    MessageId id;
    const char *english;
    // korean is null exactly for ids at or above kMsgBilingualCount, as ListsEveryMessageIdOnce
    // checks.
    const char *korean;
};

// Texts are compared byte for byte, so any change to wording, spacing, punctuation or line breaks
// in the message table must be made here as well; order here does not have to follow the ids.
const Message kMessages[] = {
    {kMsgInstallationOf, "Installation of %s", u8"%s 설치"},
    {kMsgOk, "Ok", u8"확인"},
    {kMsgPrev, "Prev", u8"이전"},
    {kMsgNext, "Next", u8"다음"},
    {kMsgCancel, "Cancel", u8"취소"},
    {kMsgYes, "Yes", u8"예"},
    {kMsgNo, "No", u8"아니오"},
    {kMsgRequiresWindows9x, "This installation requires Microsoft Windows 9x.\n\nAborting installation.", u8"이 설치는 Microsoft Windows 9x 시스템에서만 가능합니다.\n\n설치를 중단합니다."},
    {kMsgRequiresWindowsNt, "This installation requires Microsoft Windows NT.\n\nAborting installation.", u8"이 설치는 Microsoft Windows NT 시스템에서만 가능합니다.\n\n설치를 중단합니다."},
    {kMsgRequiresAdministrator, "This installation requires administrator privilege.\n\nAborting installation.", u8"이 설치는 관리자 권한으로 로그온한 경우에만 가능합니다.\n\n설치를 중단합니다."},
    {kMsgWillInstallOnComputer, "This will install %s on your computer.", u8"%s의 설치를 시작합니다."},
    {kMsgExitOtherPrograms, "It is recommended that you exit all other programs\nbefore proceed with installation.", u8"설치를 시작하시기 전에 실행 중인 다른 프로그램은\n종료하시는 것이 좋습니다."},
    {kMsgClickNextToContinue, "Click <Next> to continue installation,\nOr, click <Cancel> to cancel installation.", u8"설치를 계속하시려면 <다음>을,\n설치를 중단하시려면 <취소>를 누르세요."},
    {kMsgLicense, "License", u8"라이센스"},
    {kMsgInformation, "Information", u8"정보"},
    {kMsgIAgree, "I Agree", u8"동의함"},
    {kMsgSelectInstallFolder, "Select install folder", u8"설치 폴더 선택"},
    {kMsgWillBeInstalledToFolder, "%s will be installed to following folder.", u8"%s을(를) 다음 폴더에 설치합니다."},
    {kMsgClickInstallOrChangeFolder, "Click <Install> to begin installation to following folder.\nTo install to a different folder, Either enter install path,\nOr, click <Browse> and select another folder.", u8"다음 폴더에 설치하시려면 <설치시작>을 누르시고,\n다른 폴더에 설치하시려면 직접 입력하시거나,\n<찾아보기>를 눌러 설치하실 폴더를 선택하세요."},
    {kMsgClickInstallToBegin, "Click <Install> to begin installation to following folder.", u8"<설치시작>을 누르시면 다음 폴더에 설치를 시작합니다."},
    {kMsgSpaceNeeded, "Space needed:", u8"설치에 필요한 공간:"},
    {kMsgInstallFolder, "Install folder", u8"설치 폴더"},
    {kMsgBrowse, "Browse", u8"찾아보기"},
    {kMsgInstall, "Install", u8"설치시작"},
    {kMsgSelectInstallFolderPrompt, "Select install folder.", u8"설치하실 폴더를 선택하세요."},
    {kMsgCannotInstallToRemote, "Can't install to remote computer.", u8"원격 컴퓨터로 설치할 수 없습니다."},
    {kMsgInvalidDrive, "'%s' is not valid drive specification or not accessible.", u8"'%s' 는 유효한 드라이브 문자가 아니거나 접근이 불가능합니다."},
    {kMsgDriveIsRemovable, "Drive '%s' is removable.\n\nContinue installation on this drive anyway?", u8"'%s' 는 리무버블 드라이브입니다. 이 드라이브에 설치하시겠습니까?"},
    {kMsgFolderDoesNotExist, "Folder '%s' does not exists.\n\nCreate this folder?", u8"'%s' 폴더를 만들고 설치하시겠습니까?"},
    {kMsgCannotCreateFolder, "Can't create folder '%s'.\n\nSelect another folder.", u8"'%s' 폴더를 만들 수 없습니다.\n\n다른 폴더를 선택하세요."},
    {kMsgNotEnoughSpace, "Not enough free space on drive '%s'.", u8"'%s' 드라이브에 설치할만한 여유공간이 없습니다."},
    {kMsgInstallingProduct, "Installing %s.", u8"%s을(를) 설치하는 중입니다."},
    {kMsgClickAbortToAbort, "Click <Abort> to abort installation.", u8"설치를 중단하시려면 <설치중단>을 누르세요."},
    {kMsgInstallingTo, "Installing to:", u8"설치 폴더:"},
    {kMsgInstallingItem, "Installing item:", u8"설치 중인 항목:"},
    {kMsgSystemUpdates, "System updates...", u8"시스템 설정..."},
    {kMsgProgress, "Progress:", u8"설치 진행률:"},
    {kMsgAbort, "Abort", u8"설치중단"},
    {kMsgInsertVolumeDisk, "Insert volume '%s' disk for drive '%s'.", u8"'%s' 드라이브에 '%s' 볼륨 디스크를 넣어주세요."},
    {kMsgVolumeNotOnDrive, "Can't find volume '%s' on drive '%s'.", u8"'%s' 드라이브에서 '%s' 볼륨을 찾을 수 없습니다."},
    {kMsgVolumeNotInFolder, "Can't find volume '%s' in the folder '%s'.", u8"'%s' 폴더에서 '%s' 볼륨을 찾을 수 없습니다."},
    {kMsgPackageErrorWhileExtracting, "This install file was corrupted or truncated, There were some errors while extracting files from archive.\n\nAborting Installation.", u8"설치화일의 문제로 인해 화일의 압축을 해제하는 중 오류가 발생했습니다.\n\n설치를 종료합니다."},
    {kMsgCannotInstallFile, "Can't install file '%s'.\n\nAborting installation.", u8"'%s' 화일을 설치하는 중 오류가 발생했습니다.\n\n설치를 종료합니다."},
    {kMsgAbortInstallationQuestion, "Installation is not yet completed.\n\nAbort installation?", u8"아직 설치가 완료되지 않았습니다.\n\n설치를 중단하시겠습니까?"},
    {kMsgFileAlreadyExistsInFolder, "Following file already exists in the folder '%s'.", u8"'%s' 폴더에 다음 화일이 이미 있습니다."},
    {kMsgReplaceAboveFile, "Replace above file with following?", u8"위 화일을 다음 화일로 교체하시겠습니까?"},
    {kMsgNoMoreQuery, "No more query.", u8"더 이상 묻지 않음."},
    {kMsgStopIisForInstallation, "IIS Admin service is currently running on this system.\nFor safe installation, install program will stop the service and it may take a moment.\nAt the end of the installation, install program will automatically restart the service.\n\nDo you want to stop the service and proceed with installation?", u8"현재 IIS Admin 서비스가 실행 중입니다.\n안전한 설치를 위해 실행 중인 서비스를 멈추는 것이 좋으며, 서비스를 멈추는 데에는 약간의 시간이 걸릴 수도 있습니다.\n모든 설치 작업이 끝나면 멈추었던 서비스를 자동으로 재시작합니다.\n\n서비스를 멈추고 설치 작업을 진행하시겠습니까?"},
    {kMsgStopIisForUninstallation, "IIS Admin service is currently running on this system.\nFor safe uninstallation, uninstall program will stop the service and it may take a moment.\nAt the end of the uninstallation, uninstall program will automatically restart the service.\n\nDo you want to stop the service and proceed with uninstallation?", u8"현재 IIS Admin 서비스가 실행 중입니다.\n안전한 제거를 위해 실행 중인 서비스를 멈추는 것이 좋으며, 서비스를 멈추는 데에는 약간의 시간이 걸릴 수도 있습니다.\n모든 제거 작업이 끝나면 멈추었던 서비스를 자동으로 재시작합니다.\n\n서비스를 멈추고 제거 작업을 진행하시겠습니까?"},
    {kMsgStoppingFtp, "Trying to stop Microsoft FTP Publishing service...", u8"Microsoft FTP Publishing 서비스를 멈추는 중입니다..."},
    {kMsgStoppingNntp, "Trying to stop Microsoft NNTP service...", u8"Microsoft NNTP 서비스를 멈추는 중입니다..."},
    {kMsgStoppingSmtp, "Trying to stop Microsoft SMTP service...", u8"Microsoft SMTP 서비스를 멈추는 중입니다..."},
    {kMsgStoppingWww, "Trying to stop World Wide Web Publishing service...", u8"World Wide Web Publishing 서비스를 멈추는 중입니다..."},
    {kMsgStoppingSiteServerAuthentication, "Trying to stop Site Server Authentication service...", u8"Site Server Authentication 서비스를 멈추는 중입니다..."},
    {kMsgStoppingSiteServerLdap, "Trying to stop Site Server LDAP service...", u8"Site Server LDAP 서비스를 멈추는 중입니다..."},
    {kMsgStoppingSiteServerMessageBuilder, "Trying to stop Site Server Message Builder service...", u8"Site Server Message Builder 서비스를 멈추는 중입니다..."},
    {kMsgStoppingIisAdmin, "Trying to stop IIS Admin service...", u8"IIS Admin 서비스를 멈추는 중입니다..."},
    {kMsgCannotStopFtp, "Can't stop Microsoft FTP Publishing service.", u8"Microsoft FTP Publishing 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopNntp, "Can't stop Microsoft NNTP service.", u8"Microsoft NNTP 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopSmtp, "Can't stop Microsoft SMTP service.", u8"Microsoft SMTP 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopWww, "Can't stop World Wide Web Publishing service.", u8"World Wide Web Publishing 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopSiteServerAuthentication, "Can't stop Site Server Authentication service.", u8"Site Server Authentication 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopSiteServerLdap, "Can't stop Site Server LDAP service.", u8"Site Server LDAP 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopSiteServerMessageBuilder, "Can't stop Site Server Message Builder service.", u8"Site Server Message Builder 서비스를 멈출 수 없습니다."},
    {kMsgCannotStopIisAdmin, "Can't stop IIS Admin service.", u8"IIS Admin 서비스를 멈출 수 없습니다."},
    {kMsgRestartingFtp, "Trying to restart Microsoft FTP Publishing service...", u8"Microsoft FTP Publishing 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingNntp, "Trying to restart Microsoft NNTP service...", u8"Microsoft NNTP 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingSmtp, "Trying to restart Microsoft SMTP service...", u8"Microsoft SMTP 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingWww, "Trying to restart World Wide Web Publishing service...", u8"World Wide Web Publishing 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingSiteServerAuthentication, "Trying to restart Site Server Authentication service...", u8"Site Server Authentication 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingSiteServerLdap, "Trying to restart Site Server LDAP service...", u8"Site Server LDAP 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingSiteServerMessageBuilder, "Trying to restart Site Server Message Builder service...", u8"Site Server Message Builder 서비스를 재시작하는 중입니다..."},
    {kMsgRestartingIisAdmin, "Trying to restart IIS Admin service...", u8"IIS Admin 서비스를 재시작하는 중입니다..."},
    {kMsgCannotRestartFtp, "Can't restart Microsoft FTP Publishing service.", u8"Microsoft FTP Publishing 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartNntp, "Can't restart Microsoft NNTP service.", u8"Microsoft NNTP 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartSmtp, "Can't restart Microsoft SMTP service.", u8"Microsoft SMTP 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartWww, "Can't restart World Wide Web Publishing service.", u8"World Wide Web Publishing 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartSiteServerAuthentication, "Can't restart Site Server Authentication service.", u8"Site Server Authentication 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartSiteServerLdap, "Can't restart Site Server LDAP service.", u8"Site Server LDAP 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartSiteServerMessageBuilder, "Can't restart Site Server Message Builder service.", u8"Site Server Message Builder 서비스를 재시작할 수 없습니다."},
    {kMsgCannotRestartIisAdmin, "Can't restart IIS Admin service.", u8"IIS Admin 서비스를 재시작할 수 없습니다."},
    {kMsgErrorRegisteringFile, "Error registering file '%s'.", u8"'%s' 화일을 등록하는 중 오류가 발생했습니다."},
    {kMsgErrorCreatingShortcuts, "Error creating shortcuts.", u8"단축 아이콘을 만드는 중 오류가 발생했습니다."},
    {kMsgErrorInstallingRegistryItems, "Error installing registry items.", u8"레지스트리 항목을 설치하는 중 오류가 발생했습니다."},
    {kMsgErrorInstallingIniItems, "Error installing INI items.", u8"INI 항목을 설치하는 중 오류가 발생했습니다."},
    {kMsgErrorRegisteringUninstaller, "Error registering uninstall shortcut and/or control panel applet.", u8"제거 단축 아이콘과 제어판 애플릿을 등록하는 중 오류가 발생했습니다."},
    {kMsgErrorCreatingEndInstallInfo, "Error creating End-install information.", u8"마무리 설치 정보화일을 만드는 중 오류가 발생했습니다."},
    {kMsgErrorCreatingUninstallInfo, "Error creating uninstall information.", u8"제거 정보화일을 만드는 중 오류가 발생했습니다."},
    {kMsgFinishingInstallation, "Finishing installation...", u8"설치를 마무리합니다..."},
    {kMsgInstallationCompleted, "Installation of %s completed.", u8"%s의 설치를 완료했습니다."},
    {kMsgRunApplication, "Run application.", u8"프로그램 실행."},
    {kMsgViewInformation, "View information.", u8"정보화일 보기."},
    {kMsgGoToHomePage, "Go to HomePage.", u8"홈페이지 연결."},
    {kMsgRestartToCompleteInstallation, "To complete installation, system must be restarted.\n\nRestart system now?", u8"설치를 완료하기 위해서는 시스템을 재시작해야 합니다.\n\n지금 시스템을 재시작하시겠습니까?"},
    {kMsgInstallationCompletesAfterRestart, "Installation will be completed after system restarted.", u8"시스템을 재시작하시면 설치가 완료됩니다."},
    {kMsgNoAdminCannotInstallFile, "As current user does not have admin privileges, can't install file '%s'.\n\nIf you have trouble using this application, log-on as admin and restart installation.", u8"현재 사용자는 관리자 권한이 없으므로 '%s' 화일을 설치할 수 없습니다.\n\n사용 중 문제가 발생하면 관리자로 로그온 하신 후 설치를 재시작하세요."},
    {kMsgConfirmUninstall, "This will uninstall %s from your computer.\n\nContinue uninstallation?", u8"%s을(를) 제거합니다.\n\n계속하시겠습니까?"},
    {kMsgFileMayBeInUse, "Following file may be used by another application.", u8"다음 화일은 다른 응용프로그램이 사용하는 화일일 수도 있습니다."},
    {kMsgFileNotInstalledByInstaller, "Following file is not installed by install program.", u8"다음 화일은 설치프로그램이 설치한 화일이 아닙니다."},
    {kMsgDeleteAboveFile, "Delete above file?", u8"위 화일을 삭제하시겠습니까?"},
    {kMsgUninstallingItemsOf, "Uninstalling following installed items of %s.", u8"%s의 다음 설치항목들을 제거하는 중입니다."},
    {kMsgPhaseFiles, "Files...", u8"화일..."},
    {kMsgPhaseShortcuts, "Shortcuts...", u8"단축 아이콘..."},
    {kMsgPhaseFolders, "Folders...", u8"폴더..."},
    {kMsgPhaseRegistryItems, "Registry Items...", u8"레지스트리 항목..."},
    {kMsgPhaseIniItems, "INI Items...", u8"INI 항목..."},
    {kMsgUninstalledSuccessfully, "%s was successfully uninstalled.", u8"%s의 제거를 완료했습니다."},
    {kMsgAbortUninstallationQuestion, "Uninstallation is not yet completed.\n\nAbort uninstallation?", u8"아직 제거가 완료되지 않았습니다.\n\n제거를 중단하시겠습니까?"},
    {kMsgRestartToCompleteUninstallation, "To complete uninstallation, It is recommended that you restart system.\n\nRestart system now?", u8"제거를 완료하기 위해서는 시스템을 재시작하는 것이 좋습니다.\n\n지금 시스템을 재시작하시겠습니까?"},
    {kMsgUninstallationCompletesAfterRestart, "Uninstallation will be completed after system restarted.", u8"시스템을 재시작하시면 제거가 완료됩니다."},
    {kMsgUninstallCaptionSuffix, " uninstall", u8" 제거"},
    {kMsgStartupCaption, "Korvane", nullptr},
    {kMsgNeedsCommandLine, "This file, Korvane install/uninstall module V2.80, must be invoked with proper command line argument.", nullptr},
    {kMsgCannotInitializeInstallation, "Can't initialize installation.\n\nAborting installation.", nullptr},
    {kMsgPackageCorrupted, "This install file was corrupted or truncated, Please get a new copy of install file.\n\nAborting installation.", nullptr},
    {kMsgPackageWithoutWizardBitmap, "This install file was corrupted or truncated, Can't extract wizard bitmap.", nullptr},
    {kMsgPackageWithoutLicense, "This install file was corrupted or truncated, Can't extract license information file.", nullptr},
    {kMsgPackageWithoutInformation, "This install file was corrupted or truncated, Can't extract information file.", nullptr},
    {kMsgInstallInfoNotFound, "Install information file not found.\n\nAborting installation.", nullptr},
    {kMsgUninstallInfoNotFound, "Uninstall information file not found.\n\nAborting uninstallation.", nullptr},
    {kMsgUninstallInfoWrongSignature, "Uninstall information file has wrong signature.\n\nAborting uninstallation.", nullptr},
    {kMsgCannotInitializeUninstallation, "Can't initialize uninstallation.\n\nAborting uninstallation.", nullptr},
    {kMsgUninstallInfoCorrupted, "Uninstall information file was corrupted or Truncated.\n\nAborting uninstallation.", nullptr},
    {kMsgUninstallInfoWithoutWizardBitmap, "Uninstall information file was corrupted or truncated, Can't extract wizard bitmap.", nullptr},
    {kMsgUninstallationOf, "Uninstallation of ", nullptr},
};

// gLanguage as the process started, read before any test sets it.
const int kLanguageAtStart = gLanguage;

// Values of gLanguage that select English.
const int kEnglishLanguages[] = {1, 2, -1, 256, INT_MIN};

// The UTF-8 text in code page 949, through the system's own conversion.
std::string CodePage949(const char *utf8)
{
    // The first call only measures, failing on invalid UTF-8; the length of -1 makes the count
    // include the terminator.
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, NULL, 0);
    EXPECT_GT(wide, 0) << utf8;
    // The buffer has at least one element, so data() is usable even when measuring failed.
    std::vector<wchar_t> buffer(wide > 0 ? wide : 1);
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer.data(), wide);
    BOOL lossy = FALSE;
    // lossy is set when some character has no code page 949 form and is replaced by the default
    // character.
    int size = WideCharToMultiByte(949, 0, buffer.data(), -1, NULL, 0, NULL, &lossy);
    std::string bytes(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(949, 0, buffer.data(), -1, &bytes[0], size, NULL, &lossy);
    EXPECT_FALSE(lossy) << "no code page 949 form: " << utf8;
    // Converting with a length of -1 puts the terminator into the string; cutting at strlen drops
    // it so the result compares equal to a C string.
    bytes.resize(strlen(bytes.c_str()));
    return bytes;
}

// The conversions of the text in order ("%s%s" for two placeholders); a '%' that does not
// begin "%s" shows as "%?", so a stray one differs from every sound text.
std::string Placeholders(const char *text)
{
    // "'%s' and '%s'" gives "%s%s", "%d" gives "%?". The character after '%' is skipped, so "%%"
    // counts as one "%?", not two.
    std::string found;
    for (const char *p = text; *p; ++p) {
        if (*p != '%')
            continue;
        found += p[1] == 's' ? "%s" : "%?";
        // A '%' at the end is followed by the terminator, which is not skipped, so the loop ends
        // there.
        if (p[1])
            ++p;
    }
    return found;
}

bool IsVolumeMessage(MessageId id)
{
    // These three messages are the only ones that take two placeholders.
    return id == kMsgInsertVolumeDisk || id == kMsgVolumeNotOnDrive || id == kMsgVolumeNotInFolder;
}

// Each test starts and ends with the language of the process start.
class MessageTable : public ::testing::Test {
protected:
    // gLanguage goes back to 1 after each test, so a test that set it to 0 does not leave Korean
    // output for the next one.
    void TearDown() override { gLanguage = 1; }
};

TEST_F(MessageTable, ListsEveryMessageIdOnce)
{
    // A failed insert means an id is listed twice. With no duplicates, the set size matching
    // kMsgCount means the table has exactly kMsgCount distinct ids.
    std::set<int> ids;
    for (const Message &m : kMessages)
        EXPECT_TRUE(ids.insert(m.id).second) << "listed twice: " << m.english;
    EXPECT_EQ(size_t(kMsgCount), ids.size());
    for (const Message &m : kMessages)
        EXPECT_EQ(m.id < kMsgBilingualCount, m.korean != nullptr) << m.english;
}

TEST_F(MessageTable, StartsInEnglish)
{
    // kLanguageAtStart is taken during static initialization, before any test body or TearDown has
    // set gLanguage.
    EXPECT_EQ(1, kLanguageAtStart);
}

TEST_F(MessageTable, ShowsEnglishTextForEveryLanguageButZero)
{
    // Only 0 selects Korean; 2, 256, negative values and INT_MIN all give the English text.
    for (int language : kEnglishLanguages) {
        gLanguage = language;
        for (const Message &m : kMessages)
            EXPECT_STREQ(m.english, MessageText(m.id)) << "language " << language;
    }
}

TEST_F(MessageTable, ShowsKoreanInCodePage949ForLanguageZero)
{
    // Expected bytes are built with the system's code page 949 tables, so the test stops if they
    // are not available.
    ASSERT_TRUE(IsValidCodePage(949));
    gLanguage = 0;
    for (const Message &m : kMessages) {
        // English-only messages return the English text even in language 0.
        if (m.korean)
            EXPECT_EQ(CodePage949(m.korean), MessageText(m.id)) << m.english;
        else
            EXPECT_STREQ(m.english, MessageText(m.id)) << "English-only";
    }
}

TEST_F(MessageTable, PicksLanguageAtEachCall)
{
    const std::string korean = CodePage949(u8"%s 설치");
    // Switching back and forth shows that gLanguage is read on every call; a choice made once and
    // kept would fail on the second or third step.
    for (int language : {0, 1, 0, -1, 0}) {
        gLanguage = language;
        EXPECT_EQ(language == 0 ? korean : "Installation of %s", MessageText(kMsgInstallationOf));
    }
}

TEST_F(MessageTable, BothLanguagesTakeTheSamePlaceholders)
{
    for (int id = 0; id < kMsgBilingualCount; ++id) {
        // The English text is copied into a std::string before gLanguage changes, so the
        // comparison does not depend on what the returned pointer refers to afterwards.
        gLanguage = 1;
        const std::string text = MessageText(MessageId(id));
        const std::string english = Placeholders(text.c_str());
        gLanguage = 0;
        // The Korean text must take the same conversions in the same order as the English text.
        EXPECT_EQ(english, Placeholders(MessageText(MessageId(id)))) << text;
        // A message may take no placeholder or one "%s"; only the three volume messages may take
        // "%s%s".
        const char *allowed = IsVolumeMessage(MessageId(id)) ? "%s%s" : english.empty() ? "" : "%s";
        EXPECT_EQ(allowed, english) << text;
    }
    // English-only messages contain no '%' at all.
    for (int id = kMsgBilingualCount; id < kMsgCount; ++id)
        EXPECT_EQ("", Placeholders(MessageText(MessageId(id))));
}

// The caller passes the volume first in English and the drive or folder first in Korean.
TEST_F(MessageTable, VolumePromptsNameTheDriveFirstInKorean)
{
    // first and second are passed to wsprintfA in that order; expected is the full text after
    // formatting.
    struct Case {
        int language;
        MessageId id;
        const char *first;
        const char *second;
        const char *expected;  // UTF-8
    };
    // Korean rows pass the drive or folder first and the volume second, the reverse of the English
    // rows, because the Korean texts name the place first.
    const Case cases[] = {
        {1, kMsgInsertVolumeDisk, "Setup.002", "A:\\", "Insert volume 'Setup.002' disk for drive 'A:\\'."},
        {0, kMsgInsertVolumeDisk, "A:\\", "Setup.002", u8"'A:\\' 드라이브에 'Setup.002' 볼륨 디스크를 넣어주세요."},
        {1, kMsgVolumeNotOnDrive, "Setup.002", "D:\\", "Can't find volume 'Setup.002' on drive 'D:\\'."},
        {0, kMsgVolumeNotOnDrive, "D:\\", "Setup.002", u8"'D:\\' 드라이브에서 'Setup.002' 볼륨을 찾을 수 없습니다."},
        {1, kMsgVolumeNotInFolder, "Setup.002", "C:\\Dist", "Can't find volume 'Setup.002' in the folder 'C:\\Dist'."},
        {0, kMsgVolumeNotInFolder, "C:\\Dist", "Setup.002", u8"'C:\\Dist' 폴더에서 'Setup.002' 볼륨을 찾을 수 없습니다."},
    };
    for (const Case &c : cases) {
        gLanguage = c.language;
        // wsprintfA writes at most 1024 characters, which this buffer holds.
        char text[1024];
        wsprintfA(text, MessageText(c.id), c.first, c.second);
        // The English expectations are plain ASCII, which code page 949 leaves unchanged, so one
        // comparison serves both languages.
        EXPECT_EQ(CodePage949(c.expected), text);
    }
}

TEST_F(MessageTable, AbortLabelDiffersBySideOnlyInKorean)
{
    gLanguage = 0;
    // In Korean the install-side label is the same text as kMsgAbort, while the uninstall side has
    // its own label.
    EXPECT_EQ(CodePage949(u8"설치중단"), MessageAbortLabel(kAbortInstallSide));
    EXPECT_EQ(CodePage949(u8"제거중단"), MessageAbortLabel(kAbortUninstallSide));
    // Every English-selecting value gives "Abort" for both sides.
    for (int language : kEnglishLanguages) {
        gLanguage = language;
        EXPECT_STREQ("Abort", MessageAbortLabel(kAbortInstallSide)) << "language " << language;
        EXPECT_STREQ("Abort", MessageAbortLabel(kAbortUninstallSide)) << "language " << language;
    }
}

TEST_F(MessageTable, HasEachEnglishTextOnce)
{
    std::multiset<std::string> texts;
    // Every id is read in the language left by the last TearDown, which is English.
    for (int id = 0; id < kMsgCount; ++id)
        texts.insert(MessageText(MessageId(id)));
    for (const Message &m : kMessages)
        EXPECT_EQ(1u, texts.count(m.english)) << m.english;
}

// Callers add a service's index to the first id of a group.
TEST_F(MessageTable, ServiceMessagesFollowTheServicesStopOrder)
{
    // The index of a service here is the offset added to the first id of each group, so this order
    // must match the order of the ids.
    const char *const services[] = {
        "Microsoft FTP Publishing", "Microsoft NNTP", "Microsoft SMTP", "World Wide Web Publishing",
        "Site Server Authentication", "Site Server LDAP", "Site Server Message Builder", "IIS Admin",
    };
    struct Group {
        MessageId first;
        const char *before;
        const char *after;
    };
    const Group groups[] = {
        {kMsgStoppingFtp, "Trying to stop ", " service..."},
        {kMsgCannotStopFtp, "Can't stop ", " service."},
        {kMsgRestartingFtp, "Trying to restart ", " service..."},
        {kMsgCannotRestartFtp, "Can't restart ", " service."},
    };
    for (const Group &g : groups) {
        // Eight is the number of services in each group.
        for (int i = 0; i < 8; ++i) {
            // This id arithmetic holds only while the ids of each group stay contiguous and in
            // service order.
            const MessageId id = MessageId(g.first + i);
            EXPECT_EQ(std::string(g.before) + services[i] + g.after, MessageText(id));
            // Each Korean text of these groups starts with the service name, so only that prefix
            // is checked; gLanguage is set back to 1 before the next English expectation.
            gLanguage = 0;
            EXPECT_EQ(0, strncmp(MessageText(id), services[i], strlen(services[i]))) << services[i];
            gLanguage = 1;
        }
    }
}

}  // namespace
