// Texts of the current language for the windows, by text number (1-74, 89-104).
#pragma once

#include <QString>

namespace classlib {
class TBitBtn;
}

// The text with that number from LanguageTexts; empty for numbers without a slot.
QString LangText(int id);

// Puts the OK, Cancel and Help captions and hints (texts 1-6) on a dialog's buttons; a null button
// is left out.
void SetDialogButtonTexts(classlib::TBitBtn* ok, classlib::TBitBtn* cancel, classlib::TBitBtn* help);
