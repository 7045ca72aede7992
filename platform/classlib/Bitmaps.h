// Named bitmaps, looked up by name without regard to case.
//   RegisterBitmap("SevenSegDigits", ":/bitmaps/SevenSegDigits.bmp");   // at module start
//   QPixmap digits = LoadBitmap("sevensegdigits");                       // null when unknown
// Registration may happen before the application object exists; pictures load on lookup.
// The standard bitmaps "StdBmpAsk", "StdBmpHand" and "StdBmpInfo" (32 x 32) and the record
// button's frames "StdBmpRecord" and "StdBmpRecord1" (17 x 17, 16 colours) are always there.
#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace classlib {

// A later registration of the same name replaces the earlier one.
void RegisterBitmap(const QString& name, const QString& resourcePath);
void RegisterBitmap(const QString& name, std::function<QPixmap()> make);

bool IsBitmapRegistered(const QString& name);
QPixmap LoadBitmap(const QString& name);

// A picture of the library's own (":/classlib/<file>", an SVG among them) drawn at size x size.
QPixmap LibraryPicture(const QString& file, int size);

} // namespace classlib
