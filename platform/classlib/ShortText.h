// Short strings of Qt text: the run-time library's rule (at most 255 characters, never cut inside
// one) applied to a QString through its UTF-8 form.
//   caption = classlib::ShortString(caption);
#pragma once

#include <QString>

#include <cstddef>

namespace classlib {

// The first `maxChars` characters of `text`; a pair of UTF-16 halves is one character.
QString CutToChars(const QString& text, std::size_t maxChars);
QString ShortString(const QString& text);
// Number of characters of `text`.
qsizetype CharCount(const QString& text);

} // namespace classlib
