#include "Edit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace classlib {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    SetupDefaults();
}

void TEdit::SetupDefaults() {
    setObjectName(QStringLiteral("Edit"));
    // Disables the limit from the context menu's paste as well as from typing.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

namespace {
// Characters, not UTF-16 units: one outside the basic plane counts once.
qsizetype CharCount(const QString& s) {
    return s.size() - std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLowSurrogate(); });
}
} // namespace

int TEdit::Room() const {
    if (m_maxLength <= 0)
        return INT_MAX;
    const auto kept = CharCount(text()) - CharCount(selectedText());
    return static_cast<int>(qMax<qsizetype>(0, m_maxLength - kept));
}

void TEdit::TypeText(const QString& typed) {
    QString accepted;
    for (QChar c : typed) {
        QChar key = c;
        emit OnKeyPress(this, key);
        if (key.isNull())
            continue;
        if (m_charCase == ecUpperCase)
            key = key.toUpper();
        else if (m_charCase == ecLowerCase)
            key = key.toLower();
        accepted += key;
    }
    // Cut after `Room()` characters, never between the two halves of one.
    qsizetype end = 0;
    for (int room = Room(); end < accepted.size() && room > 0; --room)
        end += (accepted.at(end).isHighSurrogate() && end + 1 < accepted.size()) ? 2 : 1;
    accepted.truncate(end);
    if (!accepted.isEmpty())
        insert(accepted);
}

void TEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            TypeText(QApplication::clipboard()->text().split(u'\n').value(0));
        return;
    }
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !isReadOnly()) {
        TypeText(typed);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!e->commitString().isEmpty() && e->preeditString().isEmpty() && e->replacementLength() == 0) {
        TypeText(e->commitString());
        e->accept();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

} // namespace classlib
