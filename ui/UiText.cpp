/*
 * Reads texts of the current language by number and puts the shared button captions and hints on
 * dialog buttons.
 */
#include "ui/UiText.h"

#include "core/TunerGlobals.h"
#include "platform/classlib/Buttons.h"

#include <utility>

QString LangText(int id) {
    const int slot = LanguageTextSlot(id);
    if (slot < 0) {
        return {};
    }
    return QString::fromStdString(LanguageTexts[static_cast<std::size_t>(slot)]);
}

void SetDialogButtonTexts(classlib::TBitBtn* ok, classlib::TBitBtn* cancel, classlib::TBitBtn* help) {
    // Hint numbers follow their captions: 1 and 2, 3 and 4, 5 and 6.
    const std::pair<classlib::TBitBtn*, int> buttons[] = {{ok, 1}, {cancel, 3}, {help, 5}};
    for (const auto& [button, caption] : buttons) {
        if (button == nullptr)
            continue;
        button->SetCaption(LangText(caption));
        button->setToolTip(LangText(caption + 1));
    }
}
