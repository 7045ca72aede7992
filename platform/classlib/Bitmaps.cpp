#include "platform/classlib/Bitmaps.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace classlib {

namespace {
QPixmap StandardIcon(QStyle::StandardPixmap icon) {
    return QApplication::style()->standardIcon(icon).pixmap(32, 32);
}

QHash<QString, std::function<QPixmap()>>& Registry() {
    static QHash<QString, std::function<QPixmap()>> registry{
        {QStringLiteral("stdbmpask"), [] { return StandardIcon(QStyle::SP_MessageBoxQuestion); }},
        {QStringLiteral("stdbmphand"), [] { return StandardIcon(QStyle::SP_MessageBoxCritical); }},
        {QStringLiteral("stdbmpinfo"), [] { return StandardIcon(QStyle::SP_MessageBoxInformation); }},
    };
    return registry;
}
} // namespace

void RegisterBitmap(const QString& name, const QString& resourcePath) {
    RegisterBitmap(name, [resourcePath] { return QPixmap(resourcePath); });
}

void RegisterBitmap(const QString& name, std::function<QPixmap()> make) {
    Registry().insert(name.toLower(), std::move(make));
}

bool IsBitmapRegistered(const QString& name) {
    return Registry().contains(name.toLower());
}

QPixmap LoadBitmap(const QString& name) {
    const auto it = Registry().constFind(name.toLower());
    if (it == Registry().constEnd() || !qApp)
        return {};
    return (*it)();
}

} // namespace classlib
