// Captions use "~" before the mnemonic letter ("~Ok", "Clear ~Memory"); Qt uses "&".
//   button->setText(MnemonicToQt("Clear ~Memory"));   // "Clear &Memory"
//   label->setText(LiteralForQt("Rock & Roll ~ Jazz")); // shown exactly as written
#pragma once

#include <QString>

namespace classlib {

// "~x" becomes Qt's "&x"; a literal "&" is doubled so that it shows as "&".
QString MnemonicToQt(const QString& caption);

// Back from Qt's text: "&&" is "&", "&x" is "~x". Gives the caption again for every caption
// whose mnemonic is not on "&" or "~".
QString QtToMnemonic(const QString& qtText);

// The text shown as it stands: "&" doubled, "~" kept.
QString LiteralForQt(const QString& text);

// The caption without its mnemonic marks, as it reads on screen ("~Ok" -> "Ok").
QString StripMnemonic(const QString& caption);

} // namespace classlib
