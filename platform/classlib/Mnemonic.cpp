#include "Mnemonic.h"

namespace classlib {

QString MnemonicToQt(const QString& caption) {
    QString out;
    out.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&')
            out += QStringLiteral("&&");
        else if (c == u'~' && i + 1 < caption.size())
            out += u'&';
        else
            out += c;
    }
    return out;
}

QString LiteralForQt(const QString& text) {
    QString out = text;
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

QString StripMnemonic(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'~' && i + 1 < caption.size())
            continue;
        out += c;
    }
    return out;
}

} // namespace classlib
