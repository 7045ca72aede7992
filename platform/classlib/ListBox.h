// A list of text lines with one selected line.
//   list->Items().Clear();  list->Items().Add("Radio 101.70");  list->Items()[0];
//   list->Items().Set(0, "Other 101.70");  list->Items().Delete(0);   // never raise OnItemSelect
//   list->SetItemIndex(2);   // OnItemSelect(list, 2) has run when this returns
// OnItemSelect runs whenever the selection moves to a line, by the user or by SetItemIndex; never
// for an index that is already selected, never for "no line". OnFontChange runs on every change
// of the list's font, also when a font description (kFontMimeType, QFont::toString) is dropped on it.
#pragma once

#include "platform/classlib/Component.h"

#include <QListWidget>
#include <QString>

namespace classlib {

inline constexpr char kFontMimeType[] = "application/x-font-description";

class TListBox;

// The lines of a list box.
class TListBoxItems {
  public:
    explicit TListBoxItems(TListBox& list) : m_list(list) {}
    int Count() const;
    QString operator[](int index) const; // "" outside the list
    void Clear();
    void Add(const QString& line);
    // Replaces a line's text; the selection stays where it is.
    void Set(int index, const QString& line);
    // Deleting the selected line leaves no line selected.
    void Delete(int index);

  private:
    TListBox& m_list;
};

class TListBox : public QListWidget, public Component {
    Q_OBJECT
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

  public:
    explicit TListBox(QWidget* parent = nullptr);

    TListBoxItems& Items() { return m_items; }

    // The selected line, -1 for none.
    int ItemIndex() const { return m_selected; }
    // Selects an existing line (another index is ignored).
    void SetItemIndex(int index);
    // The same without raising OnItemSelect: the program shows a selection it already acted on.
    void SelectQuietly(int index);

  signals:
    void OnItemSelect(QObject* sender, int index);
    void OnFontChange(QObject* sender);

  protected:
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    friend class TListBoxItems;
    void SetupDefaults();
    void SelectionMoved();
    // Runs a change of the lines without raising OnItemSelect; the selection is read afterwards.
    template <class F> void Quietly(F change);

    TListBoxItems m_items{*this};
    int m_selected = -1;
    bool m_quiet = false;
};

} // namespace classlib
