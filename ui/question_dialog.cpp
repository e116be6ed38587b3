// The shared frame of the confirmation dialogs.
#include "ui/question_dialog.h"

#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/page_common.h"

static const int kQuestionIconX = 15;
static const int kQuestionIconY = 15;

// The question on screen; a worker asks one at a time.
static const Question *gQuestion;

// Yes (result 1) or No (result 0); a checked "No more query." answers the later questions of
// the kind alike. The state changes only here, so Abort leaves it as it was.
static void Answer(HWND dialog, int result)
{
    if (IsDlgButtonChecked(dialog, IDC_NO_MORE_QUERY) == BST_CHECKED) *gQuestion->answerState = result ? 1 : -1;
    EndDialog(dialog, result);
}

static void OnCommand(HWND dialog, int id)
{
    if (id == IDC_ANSWER_YES || id == IDC_ANSWER_NO) {
        Answer(dialog, id == IDC_ANSWER_YES);
    } else if (id == gQuestion->abortId &&
               PageMessage(dialog, gQuestion->abortQuestion, NULL, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
        *gQuestion->abortFlag = 1;
        EndDialog(dialog, 0);
    }
}

static INT_PTR CALLBACK QuestionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return gQuestion->init(dialog);
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(dialog, &paint);
        DrawIcon(dc, kQuestionIconX, kQuestionIconY, LoadIconA(NULL, IDI_QUESTION));
        EndPaint(dialog, &paint);
        return TRUE;
    }
    }
    return FALSE;
}

int AskQuestion(const Question *question)
{
    gQuestion = question;
    return (int)DialogBoxParamA(gInstance, MAKEINTRESOURCEA(question->templateId), gCurrentPage, QuestionDialogProc, 0);
}
