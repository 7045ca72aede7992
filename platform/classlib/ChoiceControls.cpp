/*
 * Implements the check box, radio button and radio group, each keeping its "~" caption and showing
 * it converted to Qt's form. The group owns one exclusive QButtonGroup holding both its own item
 * buttons, made by AddItem and placed by LayOutItems, and any TRadioButton created as its child,
 * which joins in its constructor. Items and ItemIndex look only at the own items. Unchecking lifts
 * exclusivity for a moment, since Qt keeps the checked button of an exclusive set checked.
 */
#include "platform/classlib/ChoiceControls.h"

#include "platform/classlib/Mnemonic.h"

#include <QButtonGroup>
#include <QEvent>

namespace classlib {

namespace {
// Left offset in pixels of each item in its cell; the item's width shrinks by the same amount.
constexpr int ItemIndent = 8;

// Unchecks a button that Qt's one-checked rule would otherwise keep checked.
void ForceUnchecked(QAbstractButton* button) {
    if (!button->isChecked())
        return;
    QButtonGroup* group = button->group();
    // A group's exclusivity is tested first; autoExclusive covers radio buttons that share a
    // parent without a group.
    if (group && group->exclusive()) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    } else if (button->autoExclusive()) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    } else {
        button->setChecked(false);
    }
}
} // namespace

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent) {
    SetupDefaults();
}

void TCheckBox::SetupDefaults() {
    setObjectName(QStringLiteral("CheckBox"));
    // clicked comes from user clicks and click(), not from setChecked, so SetChecked raises no
    // OnClick.
    connect(this, &QAbstractButton::clicked, this, [this] { emit OnClick(this); });
}

void TCheckBox::SetCaption(const QString& caption) {
    m_caption = caption;
    setText(MnemonicToQt(caption));
}

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
    SetupDefaults();
}

void TRadioButton::SetupDefaults() {
    setObjectName(QStringLiteral("RadioButton"));
    connect(this, &QAbstractButton::clicked, this, [this] { emit OnClick(this); });
    // Joins only when built directly as a child of a TRadioGroup; a later reparenting does not
    // join.
    if (auto* group = qobject_cast<TRadioGroup*>(parentWidget()))
        group->AddButton(this);
}

void TRadioButton::SetCaption(const QString& caption) {
    m_caption = caption;
    setText(MnemonicToQt(caption));
}

// Checking relies on the group's exclusivity to uncheck the previously checked button.
void TRadioButton::SetChecked(bool checked) {
    if (checked)
        setChecked(true);
    else
        ForceUnchecked(this);
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    SetupDefaults();
}

void TRadioGroup::SetupDefaults() {
    setObjectName(QStringLiteral("RadioGroup"));
    m_buttons = new QButtonGroup(this);
    m_buttons->setExclusive(true);
}

void TRadioGroup::SetCaption(const QString& caption) {
    m_caption = caption;
    setTitle(MnemonicToQt(caption));
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (const QRadioButton* b : m_items)
        items << b->property("Caption").toString();
    return items;
}

void TRadioGroup::SetItems(const QStringList& items) {
    // Clearing first means the new items replace the old ones, none of them checked.
    ClearItems();
    for (const QString& item : items)
        AddItem(item);
}

void TRadioGroup::AddItem(const QString& caption) {
    // Items are plain QRadioButtons, so they raise no OnClick.
    auto* button = new QRadioButton(MnemonicToQt(caption), this);
    button->setProperty("Caption", caption);
    m_buttons->addButton(button);
    m_items.append(button);
    // The layout is redone for every added item, so each new one finds its cell at once.
    LayOutItems();
    button->show();
}

void TRadioGroup::ClearItems() {
    for (QRadioButton* b : m_items) {
        // Only the group's own items are deleted; TRadioButtons that joined stay in the button
        // group.
        m_buttons->removeButton(b);
        delete b;
    }
    m_items.clear();
}

int TRadioGroup::ItemIndex() const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            return i;
    // Also -1 when the checked button is a joined TRadioButton rather than an own item.
    return -1;
}

void TRadioGroup::SetItemIndex(int index) {
    if (index < 0 || m_items.isEmpty()) {
        UncheckAll();
        return;
    }
    // Clamped to the last item: with 2 items, index 7 becomes qMin(7, 1) = 1.
    m_items[qMin(index, static_cast<int>(m_items.size()) - 1)]->setChecked(true);
}

void TRadioGroup::SetColumns(int columns) {
    // 0 or a negative count becomes 1, keeping the division in LayOutItems valid.
    m_columns = qMax(1, columns);
    LayOutItems();
}

void TRadioGroup::AddButton(QAbstractButton* button) {
    if (!m_buttons->buttons().contains(button))
        m_buttons->addButton(button);
}

void TRadioGroup::UncheckAll() {
    m_buttons->setExclusive(false);
    for (QAbstractButton* b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

// The items share the space below the title evenly, column by column.
void TRadioGroup::LayOutItems() {
    if (m_items.isEmpty())
        return;
    const QRect area = contentsRect();
    const int count = static_cast<int>(m_items.size());
    // Rows round up: 5 items in 2 columns give 3 rows; column i / rows puts items 0 to 2 in the
    // first column and 3 to 4 in the second.
    const int rows = (count + m_columns - 1) / m_columns;
    const int cellWidth = area.width() / m_columns;
    const int cellHeight = qMax(1, area.height() / rows);
    for (int i = 0; i < count; ++i) {
        QRadioButton* b = m_items[i];
        // A button is no taller than its cell and is centred in it vertically.
        const int h = qMin(cellHeight, b->sizeHint().height());
        const int column = i / rows;
        const int row = i % rows;
        b->setGeometry(area.left() + column * cellWidth + ItemIndent,
                       area.top() + row * cellHeight + (cellHeight - h) / 2, cellWidth - ItemIndent, h);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
    QGroupBox::resizeEvent(e);
    // Cell sizes follow the contents rectangle, so a resize needs a new layout.
    LayOutItems();
}

void TRadioGroup::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    // Font and style changes alter the size hints and the contents margins.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        LayOutItems();
}

} // namespace classlib
