// The class library's own message box for errors: error icon, the text, one OK button,
// titled with the library's "Error". Modal over the active form.
//   ShowErrorBox(LibraryText(LibText::CannotCreateDirectory));
#pragma once

#include <QString>

namespace classlib {

void ShowErrorBox(const QString& text);

} // namespace classlib
