// The frame the overwrite and delete confirmations share: Yes, No, "No more query.", an Abort
// button with its own question, and the question icon.
#ifndef KORVANE_UI_QUESTION_DIALOG_H
#define KORVANE_UI_QUESTION_DIALOG_H

#include <windows.h>

#include "ui/message_table.h"

struct Question {
    int templateId;
    INT_PTR (*init)(HWND dialog);   // fills the dialog's texts and picks the focus
    int *answerState;               // becomes 1 or -1 when Yes or No is pressed with "No more query." checked
    int abortId;                    // the Abort button
    MessageId abortQuestion;        // asked before aborting
    volatile int *abortFlag;        // set when the user confirms Abort
};

// Runs the question modally, owned by the current page: 1 for Yes, 0 for No or Abort.
int AskQuestion(const Question *question);

#endif
