/*
 * Font helpers: installing face substitutes, checking whether a face exists, building a font at a
 * point size, and searching the point sizes from 4 to 72 for the one whose character cell comes
 * closest to a wanted height and width.
 */
#include "platform/classlib/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <cstdlib>
#include <limits>

namespace classlib {

namespace {
constexpr int kSmallestPointSize = 4;
constexpr int kLargestPointSize = 72;
} // namespace

void InstallFontSubstitutes() {
    // These two face names are replaced by DejaVu faces whenever they are requested.
    QFont::insertSubstitution(QStringLiteral("System Monospaced"), QStringLiteral("DejaVu Sans Mono"));
    QFont::insertSubstitution(QStringLiteral("Tms Rmn"), QStringLiteral("DejaVu Serif"));
}

bool FontFaceExists(const QString& face) {
    if (face.isEmpty())
        return false;
    // A face with a substitute counts as existing even when it is not installed.
    if (!QFont::substitutes(face).isEmpty())
        return true;
    const QStringList families = QFontDatabase::families();
    return families.contains(face, Qt::CaseInsensitive);
}

QFont FontBySize(const QString& face, int pointSize) {
    QFont font(face);
    font.setPointSize(pointSize);
    return font;
}

QFont FontByCharSize(const QString& face, int height, int width) {
    // The first loop pass always replaces this, because every distance is below the maximum int.
    QFont best = FontBySize(face, kSmallestPointSize);
    int bestDistance = std::numeric_limits<int>::max();
    for (int size = kSmallestPointSize; size <= kLargestPointSize; ++size) {
        const QFont candidate = FontBySize(face, size);
        // Height and width errors are added together: cells of 13×6 and 12×7 against a wanted 12×6
        // both score 1.
        const int distance =
            std::abs(CharHeight(candidate) - height) + std::abs(CharWidth(candidate) - width);
        // A strict "<" keeps the smaller size on ties.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

int CharHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

int CharWidth(const QFont& font) {
    return QFontMetrics(font).averageCharWidth();
}

} // namespace classlib
