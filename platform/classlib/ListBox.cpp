/*
 * Keeps a single-selection list whose selected row is mirrored in m_selected, and raises
 * OnItemSelect only when that row really moves to a line outside a quiet change. TListBoxItems
 * edits the rows inside Quietly, which sets m_quiet so SelectionMoved returns early, then rereads
 * the selection into m_selected. SetItemIndex selects through Qt, so Qt's selection signal reaches
 * SelectionMoved and raises the event; SelectQuietly makes the same call inside Quietly. A dropped
 * font description becomes the list's font, and changeEvent reports that as OnFontChange.
 */
#include "platform/classlib/ListBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace classlib {

int TListBoxItems::Count() const {
    return m_list.count();
}

QString TListBoxItems::operator[](int index) const {
    const QListWidgetItem* item = m_list.item(index);
    return item ? item->text() : QString();
}

void TListBoxItems::Clear() {
    // Inside Quietly, the selection signal from clearing is swallowed, and m_selected is
    // afterwards reread as -1.
    m_list.Quietly([&] { m_list.clear(); });
}

void TListBoxItems::Add(const QString& line) {
    m_list.Quietly([&] { m_list.addItem(line); });
}

// Changing the text does not move the selection, so no quiet wrapper is needed; an index outside
// the list is ignored.
void TListBoxItems::Set(int index, const QString& line) {
    if (QListWidgetItem* item = m_list.item(index))
        item->setText(line);
}

void TListBoxItems::Delete(int index) {
    m_list.Quietly([&] {
        // Compared before takeItem, because removing the row shifts later rows and m_selected
        // still holds the old index; clearing afterwards makes Quietly read -1.
        const bool selected = index == m_list.m_selected;
        delete m_list.takeItem(index);
        if (selected) {
            m_list.clearSelection();
            m_list.setCurrentRow(-1);
        }
    });
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    SetupDefaults();
}

void TListBox::SetupDefaults() {
    setObjectName(QStringLiteral("ListBox"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // The selection, not the keyboard's current line: focusing the list moves the current line
    // without selecting it.
    connect(this, &QListWidget::itemSelectionChanged, this, &TListBox::SelectionMoved);
}

// Restoring the earlier flag rather than false keeps nested calls quiet until the outermost one
// returns.
template <class F> void TListBox::Quietly(F change) {
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    change();
    m_quiet = wasQuiet;
    const QList<QListWidgetItem*> picked = selectedItems();
    m_selected = picked.isEmpty() ? -1 : row(picked.first());
}

void TListBox::SelectionMoved() {
    const QList<QListWidgetItem*> picked = selectedItems();
    const int now = picked.isEmpty() ? -1 : row(picked.first());
    // A move to "no line" still updates m_selected but raises nothing.
    if (m_quiet || now == m_selected)
        return;
    m_selected = now;
    if (now >= 0)
        emit OnItemSelect(this, now);
}

void TListBox::SetItemIndex(int index) {
    // An index that is already selected returns here, so no repeated OnItemSelect is raised.
    if (index < 0 || index >= count() || index == m_selected)
        return;
    // ClearAndSelect makes Qt signal the selection change at once, so SelectionMoved raises
    // OnItemSelect before this returns.
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TListBox::SelectQuietly(int index) {
    if (index < 0 || index >= count())
        return;
    Quietly([&] { setCurrentRow(index, QItemSelectionModel::ClearAndSelect); });
}

void TListBox::changeEvent(QEvent* e) {
    // The base runs first, so handlers of OnFontChange read the new font.
    QListWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        emit OnFontChange(this);
}

void TListBox::dragEnterEvent(QDragEnterEvent* e) {
    // Both enter and move must accept the font format, or Qt refuses the drop.
    if (e->mimeData()->hasFormat(QString::fromLatin1(kFontMimeType)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListBox::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasFormat(QString::fromLatin1(kFontMimeType)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListBox::dropEvent(QDropEvent* e) {
    QFont dropped;
    const QString description = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kFontMimeType)));
    // QFont::fromString returns false for text it cannot parse, and an empty payload is refused
    // the same way.
    if (description.isEmpty() || !dropped.fromString(description)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // setFont sends a FontChange event, which changeEvent turns into OnFontChange.
    setFont(dropped);
}

} // namespace classlib
