// Pop-up menus and their items. A menu item is a command (QAction); a pop-up menu is a QMenu.
//   item->SetCaption("Set ~Frequency");        // "~" marks the mnemonic
//   connect(item, &TMenuItem::OnClick, ...);   // runs when the item is chosen
// In a stored form the items are <action> elements of the form, put into a <widget class="TPopupMenu">
// with <addaction>; a separator is an item whose "Separator" is true; an item whose "Items" lists
// other items' names opens a submenu of them. F1 on an open menu's item shows its "HelpContext".
#pragma once

#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>

namespace classlib {

class TMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Separator READ isSeparator WRITE setSeparator)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

  public:
    explicit TMenuItem(QObject* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint);
    // The names of the items of its submenu (the form builds the submenu when it is loaded).
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& names) { m_items = names; }

  signals:
    void OnClick(QObject* sender);

  private:
    QString m_caption;
    QStringList m_items;
};

// The help context of a menu item (0 when it has none).
quint32 HelpContextOfItem(const QAction* item);

// Menus in the system's proportional font, bold, 9 points.
class TPopupMenu : public QMenu {
    Q_OBJECT

  public:
    explicit TPopupMenu(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace classlib
