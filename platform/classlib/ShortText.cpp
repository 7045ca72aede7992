#include "platform/classlib/ShortText.h"

#include "platform/rtl/ShortString.h"

#include <string_view>

namespace classlib {

namespace {
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
} // namespace

QString CutToChars(const QString& text, std::size_t maxChars) {
    const QByteArray utf8 = text.toUtf8();
    const std::size_t kept = rtl::CharsPrefixSize(view(utf8), maxChars);
    if (kept == static_cast<std::size_t>(utf8.size()))
        return text;
    // Every character takes as many UTF-16 units in the kept UTF-8 as in `text`.
    return text.left(QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(kept)).size());
}

QString ShortString(const QString& text) {
    return CutToChars(text, rtl::ShortStringMax);
}

qsizetype CharCount(const QString& text) {
    return static_cast<qsizetype>(rtl::CharCount(view(text.toUtf8())));
}

} // namespace classlib
