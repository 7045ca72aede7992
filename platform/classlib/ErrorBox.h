// The class library's own message box for errors: error icon, the text, one OK button, titled
// with the library's "Error"; modal over the active form.
//   ShowErrorBox(LibraryText(LibText::CannotCreateDirectory));
// HandleException is the handling of an error that no handler caught: a beep, then the error's text
// in that box; the program goes on. Every handler bound from a stored form runs inside this guard:
//   try { handler(); } catch (...) { classlib::HandleException(std::current_exception()); }
#pragma once

#include <QString>

#include <exception>

namespace classlib {

// Shows `text` in the error box; returns when OK is pressed.
void ShowErrorBox(const QString& text);

// A beep, then the error box with the exception's text (a fixed text for one that carries none).
void HandleException(std::exception_ptr error);

} // namespace classlib
