#include "UiText.h"

#include "core/TunerGlobals.h"

QString LangText(int id) {
    int slot = -1;
    if (id >= 1 && id <= 74)
        slot = id - 1;
    else if (id >= 89 && id <= 104)
        slot = id - 15;
    if (slot < 0 || slot >= LanguageTextSlots)
        return {};
    return QString::fromStdString(LanguageTexts[static_cast<std::size_t>(slot)]);
}
