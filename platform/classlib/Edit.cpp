/*
 * TEdit is a line edit in which typing, pasting and input-method commits all pass through
 * TypeText. There, each character is offered to OnKeyPress, which may replace it or drop it by
 * nulling it. Then the case rule is applied, and the result is cut to the room that MaxLength
 * leaves. Text set by the program goes straight to QLineEdit, and every textChanged is passed on
 * as OnChange.
 */
#include "platform/classlib/Edit.h"

#include "platform/classlib/ShortText.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace classlib {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    SetupDefaults();
}

void TEdit::SetupDefaults() {
    setObjectName(QStringLiteral("Edit"));
    // Disables the limit from the context menu's paste as well as from typing.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // Relaying textChanged rather than edits means that setText from the program also raises
    // OnChange.
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

int TEdit::Room() const {
    if (m_maxLength <= 0)
        return INT_MAX;
    // Room counts what stays once the selection is replaced: with MaxLength 4, text "ABCD" and
    // "BC" selected, kept is 2 and room is 2. A longer text set by the program gives 0, not a
    // negative value.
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
    // Only the whole filtered string is cut, so dropped characters free room for later ones in the
    // same paste.
    accepted = CutToChars(accepted, static_cast<std::size_t>(Room()));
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
    // Keys with Ctrl, Alt or Meta go on to QLineEdit, so shortcuts such as select-all keep
    // working.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && !isReadOnly()) {
        TypeText(typed);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TEdit::inputMethodEvent(QInputMethodEvent* e) {
    // Only a plain commit goes through the filter; composition and replacement events are left to
    // QLineEdit.
    if (!e->commitString().isEmpty() && e->preeditString().isEmpty() && e->replacementLength() == 0) {
        TypeText(e->commitString());
        e->accept();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

} // namespace classlib
