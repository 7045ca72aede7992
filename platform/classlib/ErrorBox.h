// The class library's own error box: a beep, then the text with the error icon and one OK button,
// titled with the library's "Error" text. Modal; window messages go on while it is shown.
#pragma once

#include <QString>

namespace classlib {

void ErrorBox(const QString& text);

} // namespace classlib
