#include "ui/UiText.h"

#include "core/TunerGlobals.h"

QString LangText(int id) {
    const int slot = LanguageTextSlot(id);
    if (slot < 0) {
        return {};
    }
    return QString::fromStdString(LanguageTexts[static_cast<std::size_t>(slot)]);
}
