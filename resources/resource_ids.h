// Identifiers of the module's resources and dialog controls, shared by module.rc and the code.
#ifndef KORVANE_RESOURCES_RESOURCE_IDS_H
#define KORVANE_RESOURCES_RESOURCE_IDS_H

// Icons.
#define IDI_PROGRAM 1055          // the program: window class, wizard pages, status windows
#define IDI_UNINSTALL 1056        // the uninstall dialog
#define IDI_PHASE_MARK 1057       // beside an uninstall phase row once it begins

// Dialog templates.
#define IDD_REGISTRATION 1058     // after-restart registration of deferred components
#define IDD_FINISH_PAGE 1059
#define IDD_WELCOME_PAGE 1060
#define IDD_TEXT_PAGE 1061        // the licence and the information page
#define IDD_FOLDER_PAGE 1062
#define IDD_PROGRESS_PAGE 1063
#define IDD_UNINSTALL 1064
#define IDD_OVERWRITE 1065        // overwrite confirmation
#define IDD_DELETE 1066           // delete confirmation
#define IDD_SERVICE_STATUS 1067   // stop and restart of web-server services

// Controls.
#define IDC_FOLDER_EDIT 1000
#define IDC_BROWSE 1001
#define IDC_INSTALL 1002
#define IDC_CANCEL 1003
#define IDC_FOLDER_TITLE 1004
#define IDC_FOLDER_INSTRUCTION 1005
#define IDC_SPACE_NEEDED 1006
#define IDC_FOLDER_GROUP 1007     // folder page: the group box; progress page: the install folder
#define IDC_BITMAP_FRAME 1008
#define IDC_STAMP 1009
#define IDC_ANSWER_YES 1010
#define IDC_ANSWER_NO 1011
#define IDC_ABORT 1012            // progress page and overwrite confirmation
#define IDC_NO_MORE_QUERY 1013
#define IDC_EXISTS_IN_FOLDER 1014
#define IDC_EXISTING_FILE 1015
#define IDC_REPLACE_QUESTION 1016
#define IDC_NEW_FILE 1017
#define IDC_NEXT 1018
#define IDC_TEXT 1019
#define IDC_WELCOME_LINE1 1020
#define IDC_WELCOME_LINE2 1021
#define IDC_WELCOME_LINE3 1022
#define IDC_INSTALLING_TITLE 1023
#define IDC_ABORT_HINT 1024
#define IDC_INSTALLING_TO 1025
#define IDC_ITEM_LABEL 1026
#define IDC_CURRENT_ITEM 1027
#define IDC_PROGRESS_LABEL 1028
#define IDC_PROGRESS_BAR 1029     // placeholder whose rectangle the progress bar takes
#define IDC_SEPARATOR 1031
#define IDC_REGISTRATION_TEXT 1033
#define IDC_OK 1034
#define IDC_RUN_APPLICATION 1035
#define IDC_VIEW_INFORMATION 1036
#define IDC_FINISH_TITLE 1037
#define IDC_UNINSTALL_ABORT 1038  // uninstall dialog and delete confirmation
#define IDC_DELETE_VARIANT 1039
#define IDC_DELETE_FOLDER 1040
#define IDC_DELETE_FILE 1041
#define IDC_DELETE_QUESTION 1042
#define IDC_UNINSTALL_TITLE 1043
#define IDC_PHASE_FILES_MARK 1044 // each phase row: its mark, then its text
#define IDC_PHASE_FILES 1045
#define IDC_PHASE_FOLDERS_MARK 1046
#define IDC_PHASE_FOLDERS 1047
#define IDC_PHASE_SHORTCUTS_MARK 1048
#define IDC_PHASE_SHORTCUTS 1049
#define IDC_PHASE_REGISTRY_MARK 1050
#define IDC_PHASE_REGISTRY 1051
#define IDC_PHASE_INI_MARK 1052
#define IDC_PHASE_INI 1053
#define IDC_PREV 1072             // also the licence page's I Agree
#define IDC_SERVICE_TEXT 1074

#endif
