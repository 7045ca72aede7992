/*
 * Keeps one process-wide table from lower-cased names to functions that make a pixmap, so a
 * registration stores only a recipe and the picture is built anew at each LoadBitmap call. The
 * table starts with three style-drawn message-box icons and two of the library's own pictures.
 * Names are folded to lower case both when stored and when looked up. LoadBitmap gives a null
 * pixmap for an unknown name, and also while no application object exists.
 */
#include "platform/classlib/Bitmaps.h"

#include <QApplication>
#include <QBitmap>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QStyle>

// Resources of a static library are registered by hand, outside any namespace.
static void initClassLibResources() {
    // The static initialiser runs Q_INIT_RESOURCE once per process, however many lookups call
    // this.
    static const bool done = [] {
        Q_INIT_RESOURCE(classlib);
        return true;
    }();
    (void)done;
}

namespace classlib {

namespace {
// A 16-colour picture of the library's own; its bottom-left pixel is the transparent colour.
QPixmap libraryBitmap(const QString& file) {
    initClassLibResources();
    QPixmap picture(QStringLiteral(":/classlib/") + file);
    if (!picture.isNull()) {
        const QImage image = picture.toImage();
        picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    }
    return picture;
}

QPixmap StandardIcon(QStyle::StandardPixmap icon) {
    // Every standard bitmap is drawn by the current style at 32 x 32.
    return QApplication::style()->standardIcon(icon).pixmap(32, 32);
}

// A function-local static, built on first use; its built-in keys are already lower case, so folded
// lookups find them.
QHash<QString, std::function<QPixmap()>>& Registry() {
    static QHash<QString, std::function<QPixmap()>> registry{
        {QStringLiteral("stdbmpask"), [] { return StandardIcon(QStyle::SP_MessageBoxQuestion); }},
        {QStringLiteral("stdbmphand"), [] { return StandardIcon(QStyle::SP_MessageBoxCritical); }},
        {QStringLiteral("stdbmpinfo"), [] { return StandardIcon(QStyle::SP_MessageBoxInformation); }},
        {QStringLiteral("stdbmprecord"), [] { return libraryBitmap(QStringLiteral("StdBmpRecord.bmp")); }},
        {QStringLiteral("stdbmprecord1"), [] { return libraryBitmap(QStringLiteral("StdBmpRecord1.bmp")); }},
    };
    return registry;
}
} // namespace

void RegisterBitmap(const QString& name, const QString& resourcePath) {
    // The path is captured by value and read only at lookup, so this works before the application
    // object exists.
    RegisterBitmap(name, [resourcePath] { return QPixmap(resourcePath); });
}

void RegisterBitmap(const QString& name, std::function<QPixmap()> make) {
    // insert replaces an existing entry: "SevenSegDigits" and "sevensegdigits" are one key.
    Registry().insert(name.toLower(), std::move(make));
}

bool IsBitmapRegistered(const QString& name) {
    return Registry().contains(name.toLower());
}

QPixmap LibraryPicture(const QString& file, int size) {
    initClassLibResources();
    // QIcon renders at the requested size, so an SVG comes out at exactly size x size.
    return QIcon(QStringLiteral(":/classlib/") + file).pixmap(size, size);
}

QPixmap LoadBitmap(const QString& name) {
    const auto it = Registry().constFind(name.toLower());
    // Makers call into the style or load pixmaps, which need an application object.
    if (it == Registry().constEnd() || !qApp)
        return {};
    // Nothing is cached: each lookup runs the maker again.
    return (*it)();
}

} // namespace classlib
