// The class library's own texts (titles of its message boxes and so on), in its current
// language; English unless set.
//   QString title = LibraryText(LibText::Warning);   // "Warning"
#pragma once

#include <QString>

namespace classlib {

enum class LibText { Warning, Information, Confirm, CriticalError, Error };

QString LibraryText(LibText id);
void SetLibraryText(LibText id, const QString& text);

} // namespace classlib
