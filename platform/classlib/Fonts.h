// Fonts by the names and measures of the windowing system.
//   InstallFontSubstitutes();                          // "System Monospaced", "Tms Rmn" -> Debian fonts
//   QFont f = FontBySize("System Monospaced", 10);
//   QFont g = FontByCharSize("System Monospaced", 16, 8);   // nearest character height and width
//   CharHeight(f), CharWidth(f)
#pragma once

#include <QFont>
#include <QString>

namespace classlib {

// The system's font names that Debian lacks, mapped to fonts it has: "System Monospaced" to
// DejaVu Sans Mono, "Tms Rmn" to DejaVu Serif. Idempotent.
void InstallFontSubstitutes();

// Whether a face of that name is installed or mapped to one (case is ignored).
bool FontFaceExists(const QString& face);

QFont FontBySize(const QString& face, int pointSize);
// The point size of that face whose character height and width lie closest to the given ones.
QFont FontByCharSize(const QString& face, int height, int width);

// The character cell of a font in pixels: its line height and its average character width.
int CharHeight(const QFont& font);
int CharWidth(const QFont& font);

} // namespace classlib
