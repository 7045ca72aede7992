/*
 * Menu items are QActions that store the caption with "~" and show it in Qt's "&" form,
 * re-emitting Qt's trigger as OnClick. Pop-up menus answer F1 by showing the help context of the
 * active item, read from its "HelpContext" property.
 */
#include "platform/classlib/Menus.h"

#include "platform/classlib/Help.h"
#include "platform/classlib/Mnemonic.h"

#include <QKeyEvent>

namespace classlib {

TMenuItem::TMenuItem(QObject* parent) : QAction(parent) {
    setObjectName(QStringLiteral("MenuItem"));
    // Drops the checked flag of triggered and passes the item itself as sender.
    connect(this, &QAction::triggered, this, [this] { emit OnClick(this); });
}

void TMenuItem::SetCaption(const QString& caption) {
    m_caption = caption;
    setText(MnemonicToQt(caption));
}

void TMenuItem::SetHint(const QString& hint) {
    setStatusTip(hint);
    setToolTip(hint);
}

quint32 HelpContextOfItem(const QAction* item) {
    // A missing property converts to 0, just like a null item.
    return item ? item->property("HelpContext").toUInt() : 0;
}

TPopupMenu::TPopupMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("PopupMenu"));
    QFont menuFont = font();
    menuFont.setBold(true);
    menuFont.setPointSize(9);
    setFont(menuFont);
}

void TPopupMenu::keyPressEvent(QKeyEvent* e) {
    // Only F1 without modifiers shows help; every other key goes to QMenu.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        ShowHelpContext(HelpContextOfItem(activeAction()));
        return;
    }
    QMenu::keyPressEvent(e);
}

} // namespace classlib
