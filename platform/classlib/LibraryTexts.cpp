/*
 * Holds the class library's user-visible texts: English defaults that the program may replace one
 * by one.
 */
#include "platform/classlib/LibraryTexts.h"

#include <QHash>

namespace classlib {

static QHash<LibText, QString>& Texts() {
    // Built on first use. Later replacements change this same table.
    static QHash<LibText, QString> texts{
        {LibText::Warning, QStringLiteral("Warning")},
        {LibText::Information, QStringLiteral("Information")},
        {LibText::Confirm, QStringLiteral("Confirm")},
        {LibText::CriticalError, QStringLiteral("Critical Error")},
        {LibText::Error, QStringLiteral("Error")},
        {LibText::OpenTitle, QStringLiteral("Open")},
        {LibText::OkHint, QStringLiteral("Accept")},
        {LibText::CancelHint, QStringLiteral("Cancel")},
        {LibText::HelpHint, QStringLiteral("Help")},
        {LibText::FileNameLabel, QStringLiteral("File name:")},
        {LibText::DriveLabel, QStringLiteral("Drive:")},
        {LibText::FileTypeLabel, QStringLiteral("Type of file:")},
        {LibText::DirectoriesLabel, QStringLiteral("Directories:")},
        {LibText::FilesLabel, QStringLiteral("Files:")},
        {LibText::CreateDirectory, QStringLiteral("Create directory")},
        {LibText::CreateDirTitle, QStringLiteral("Create Directory")},
        {LibText::CreateDirOkName, QStringLiteral("~Create")},
        {LibText::CreateDirPrompt, QStringLiteral("Directory name:")},
        {LibText::ChangeDirCaption, QStringLiteral("~Change to the new directory")},
        {LibText::CannotCreateDirectory, QStringLiteral("Cannot create directory")},
        {LibText::DirectoryNotFound, QStringLiteral("Directory not found")},
    };
    return texts;
}

QString LibraryText(LibText id) {
    // An id without an entry gives an empty string.
    return Texts().value(id);
}
void SetLibraryText(LibText id, const QString& text) {
    // Replaces the text, or adds it. Only later calls see the change.
    Texts().insert(id, text);
}

} // namespace classlib
