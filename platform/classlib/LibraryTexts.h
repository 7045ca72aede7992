// The class library's own texts (titles of its message boxes and so on), in its current
// language; English unless set.
//   QString title = LibraryText(LibText::Warning);   // "Warning"
#pragma once

#include <QString>

namespace classlib {

enum class LibText {
    Warning,
    Information,
    Confirm,
    CriticalError,
    Error,
    // The file dialogs
    OpenTitle,
    OkHint,
    CancelHint,
    HelpHint,
    FileNameLabel,
    DriveLabel,
    FileTypeLabel,
    DirectoriesLabel,
    FilesLabel,
    CreateDirectory,
    CreateDirTitle,
    CreateDirOkName,
    CreateDirPrompt,
    ChangeDirCaption,
    CannotCreateDirectory,
    DirectoryNotFound,
};

QString LibraryText(LibText id);
void SetLibraryText(LibText id, const QString& text);

} // namespace classlib
