// Modal message boxes of the class library.
#pragma once

#include "sysutils.h"

#include <functional>

class QMessageBox;

namespace vcl {

enum TMsgDlgType { mtError };
enum TMsgDlgBtn { mbOK };
enum TModalResult { mrNone = 0, mrOk = 1 };

// A modal dialog of the given type with the single button OK: the caption "Error" and the
// error icon. Returns mrOk.
int MessageDlg(const String& message, TMsgDlgType type, TMsgDlgBtn buttons, int helpContext);

// The stop-icon box the default exception handler shows: text, OK, the given caption.
void ShowErrorBox(const String& text, const String& caption);

// Seen by every box just before it runs modally (tests close or inspect it from here).
// An empty function restores the default.
void SetDialogObserver(std::function<void(QMessageBox&)> observer);

} // namespace vcl
