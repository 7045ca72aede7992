/*
 * Converts captions between the "~" mnemonic form and Qt's "&" form, and gives plain readings of
 * them.
 */
#include "platform/classlib/Mnemonic.h"

namespace classlib {

QString MnemonicToQt(const QString& caption) {
    QString out;
    out.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        // "A&B ~Cd" becomes "A&&B &Cd"; a "~" at the end stays literal.
        if (c == u'&')
            out += QStringLiteral("&&");
        else if (c == u'~' && i + 1 < caption.size())
            out += u'&';
        else
            out += c;
    }
    return out;
}

QString QtToMnemonic(const QString& qtText) {
    QString out;
    out.reserve(qtText.size());
    for (qsizetype i = 0; i < qtText.size(); ++i) {
        const QChar c = qtText.at(i);
        // "&&x" gives "&x" and "&x" gives "~x"; an "&" at the end stays as it is.
        if (c == u'&' && i + 1 < qtText.size()) {
            const bool doubled = qtText.at(i + 1) == u'&';
            out += doubled ? u'&' : u'~';
            if (doubled)
                ++i;
        } else {
            out += c;
        }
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
        // Any "~" followed by a character is dropped; a final "~" is kept.
        if (c == u'~' && i + 1 < caption.size())
            continue;
        out += c;
    }
    return out;
}

} // namespace classlib
