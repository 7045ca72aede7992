#include "LibraryTexts.h"

#include <QHash>

namespace classlib {

static QHash<LibText, QString>& Texts() {
    static QHash<LibText, QString> texts{
        {LibText::Warning, QStringLiteral("Warning")},
        {LibText::Information, QStringLiteral("Information")},
        {LibText::Confirm, QStringLiteral("Confirm")},
        {LibText::CriticalError, QStringLiteral("Critical Error")},
        {LibText::Error, QStringLiteral("Error")},
    };
    return texts;
}

QString LibraryText(LibText id) {
    return Texts().value(id);
}
void SetLibraryText(LibText id, const QString& text) {
    Texts().insert(id, text);
}

} // namespace classlib
