// The message table: every user-visible text in Korean and English, and the process-wide language.
#ifndef KORVANE_UI_MESSAGE_TABLE_H
#define KORVANE_UI_MESSAGE_TABLE_H

// The language of every text picked from now on: 0 Korean (code page 949), any other value
// English. 1 at start. Written once by the start-up of each mode, from the install
// information, the uninstall information header or the end-install information, before
// the first window; read by MessageText and MessageAbortLabel, and by callers that pass
// the volume messages' arguments in the order of the language.
extern int gLanguage;

// One id per message; ui/messages.txt holds the texts, line by line in this order (the build
// checks the order). Placeholders are "%s" for wsprintfA; a text has at most one, except the
// three volume messages, which have two: volume then drive or folder in English, drive or
// folder then volume in Korean.
enum MessageId {
    kMsgInstallationOf,
    kMsgOk,
    kMsgPrev,
    kMsgNext,
    kMsgCancel,
    kMsgYes,
    kMsgNo,
    kMsgRequiresWindows9x,
    kMsgRequiresWindowsNt,
    kMsgRequiresAdministrator,
    kMsgWillInstallOnComputer,
    kMsgExitOtherPrograms,
    kMsgClickNextToContinue,
    kMsgLicense,
    kMsgInformation,
    kMsgIAgree,
    kMsgSelectInstallFolder,
    kMsgWillBeInstalledToFolder,
    kMsgClickInstallOrChangeFolder,
    kMsgClickInstallToBegin,
    kMsgSpaceNeeded,
    kMsgInstallFolder,
    kMsgBrowse,
    kMsgInstall,
    kMsgSelectInstallFolderPrompt,
    kMsgCannotInstallToRemote,
    kMsgInvalidDrive,
    kMsgDriveIsRemovable,
    kMsgFolderDoesNotExist,
    kMsgCannotCreateFolder,
    kMsgNotEnoughSpace,
    kMsgInstallingProduct,
    kMsgClickAbortToAbort,
    kMsgInstallingTo,
    kMsgInstallingItem,
    kMsgSystemUpdates,
    kMsgProgress,
    kMsgAbort,  // the install side's label; MessageAbortLabel gives both sides'
    kMsgInsertVolumeDisk,
    kMsgVolumeNotOnDrive,
    kMsgVolumeNotInFolder,
    kMsgPackageErrorWhileExtracting,
    kMsgCannotInstallFile,
    kMsgAbortInstallationQuestion,
    kMsgFileAlreadyExistsInFolder,
    kMsgReplaceAboveFile,
    kMsgNoMoreQuery,
    kMsgStopIisForInstallation,
    kMsgStopIisForUninstallation,

    // Four groups of eight, each in the web-server services' stop order (FTP, NNTP, SMTP,
    // WWW, Site Server Authentication, LDAP, Message Builder, IIS Admin), so that a
    // service's message is the group's first id plus the service's index.
    kMsgStoppingFtp,
    kMsgStoppingNntp,
    kMsgStoppingSmtp,
    kMsgStoppingWww,
    kMsgStoppingSiteServerAuthentication,
    kMsgStoppingSiteServerLdap,
    kMsgStoppingSiteServerMessageBuilder,
    kMsgStoppingIisAdmin,
    kMsgCannotStopFtp,
    kMsgCannotStopNntp,
    kMsgCannotStopSmtp,
    kMsgCannotStopWww,
    kMsgCannotStopSiteServerAuthentication,
    kMsgCannotStopSiteServerLdap,
    kMsgCannotStopSiteServerMessageBuilder,
    kMsgCannotStopIisAdmin,
    kMsgRestartingFtp,
    kMsgRestartingNntp,
    kMsgRestartingSmtp,
    kMsgRestartingWww,
    kMsgRestartingSiteServerAuthentication,
    kMsgRestartingSiteServerLdap,
    kMsgRestartingSiteServerMessageBuilder,
    kMsgRestartingIisAdmin,
    kMsgCannotRestartFtp,
    kMsgCannotRestartNntp,
    kMsgCannotRestartSmtp,
    kMsgCannotRestartWww,
    kMsgCannotRestartSiteServerAuthentication,
    kMsgCannotRestartSiteServerLdap,
    kMsgCannotRestartSiteServerMessageBuilder,
    kMsgCannotRestartIisAdmin,

    kMsgErrorRegisteringFile,
    kMsgErrorCreatingShortcuts,
    kMsgErrorInstallingRegistryItems,
    kMsgErrorInstallingIniItems,
    kMsgErrorRegisteringUninstaller,
    kMsgErrorCreatingEndInstallInfo,
    kMsgErrorCreatingUninstallInfo,
    kMsgFinishingInstallation,
    kMsgInstallationCompleted,
    kMsgRunApplication,
    kMsgViewInformation,
    kMsgGoToHomePage,
    kMsgRestartToCompleteInstallation,
    kMsgInstallationCompletesAfterRestart,
    kMsgNoAdminCannotInstallFile,
    kMsgConfirmUninstall,
    kMsgFileMayBeInUse,
    kMsgFileNotInstalledByInstaller,
    kMsgDeleteAboveFile,
    kMsgUninstallingItemsOf,
    kMsgPhaseFiles,
    kMsgPhaseShortcuts,
    kMsgPhaseFolders,
    kMsgPhaseRegistryItems,
    kMsgPhaseIniItems,
    kMsgUninstalledSuccessfully,
    kMsgAbortUninstallationQuestion,
    kMsgRestartToCompleteUninstallation,
    kMsgUninstallationCompletesAfterRestart,
    kMsgUninstallCaptionSuffix,  // after Title in the uninstall caption (English then uses kMsgUninstallationOf)

    kMsgBilingualCount,  // not a message: the ids before it have a Korean text

    // English only, whatever the language.
    kMsgStartupCaption = kMsgBilingualCount,
    kMsgNeedsCommandLine,
    kMsgCannotInitializeInstallation,
    kMsgPackageCorrupted,
    kMsgPackageWithoutWizardBitmap,
    kMsgPackageWithoutLicense,
    kMsgPackageWithoutInformation,
    kMsgInstallInfoNotFound,
    kMsgUninstallInfoNotFound,
    kMsgUninstallInfoWrongSignature,
    kMsgCannotInitializeUninstallation,
    kMsgUninstallInfoCorrupted,
    kMsgUninstallInfoWithoutWizardBitmap,
    kMsgUninstallationOf,

    kMsgCount  // not a message
};

// The text of the message in the current language: the Korean text (code page 949) when
// gLanguage is 0 and the message has one, otherwise the English text. NUL-terminated,
// constant, valid for the whole run. Cannot fail; the id must be a message.
const char *MessageText(MessageId id);

// The two sides that label an Abort button.
enum AbortSide {
    kAbortInstallSide,    // progress page, overwrite question
    kAbortUninstallSide,  // uninstall dialog, delete questions
};

// The label of an Abort button: "Abort" in English on both sides; in Korean the install
// side's and the uninstall side's labels differ.
const char *MessageAbortLabel(AbortSide side);

#endif
