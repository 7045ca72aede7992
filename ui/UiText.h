// Texts of the current language for the windows, by text number (1-74, 89-104).
#pragma once

#include <QString>

// The text with that number from LanguageTexts; empty for numbers without a slot.
QString LangText(int id);
