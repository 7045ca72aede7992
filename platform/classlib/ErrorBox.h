// The class library's handling of an error that no handler caught: a beep, then the error's text
// in the library's own error box (one OK button); the program goes on.
//   try { handler(); } catch (...) { classlib::HandleException(std::current_exception()); }
// Every handler bound from a stored form runs inside this guard.
#pragma once

#include <QString>

#include <exception>

namespace classlib {

// Shows `text` in the error box, modal to the active window; returns when OK is pressed.
void ShowErrorBox(const QString& text);

// The error box with the exception's text (a fixed text for one that carries none).
void HandleException(std::exception_ptr error);

} // namespace classlib
