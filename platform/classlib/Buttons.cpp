/*
 * Maps a button kind to its style glyph, "~"-marked caption and modal result, and implements
 * bitmap and speed buttons. A bitmap button routes Qt's clicked signal to the virtual Click, which
 * emits OnClick and then either shows help or hands the modal result to its TForm window. Buttons
 * with the same nonzero GroupIndex under one parent share a non-exclusive QButtonGroup that
 * groupOf finds or makes. nextCheckState, not Qt's toggling, decides the new Down state.
 */
#include "platform/classlib/Buttons.h"

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/Mnemonic.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QIcon>
#include <QStyle>

namespace classlib {

namespace {
constexpr int kGlyphSize = 16;
// Dynamic property stored on each QButtonGroup, telling which group index it serves.
constexpr char kGroupIndexProperty[] = "GroupIndex";

// SP_CustomBase serves as the "no icon" answer that KindGlyph tests; bkCustom falls to it.
QStyle::StandardPixmap KindIcon(int kind) {
    switch (kind) {
    case bkOK:
        return QStyle::SP_DialogOkButton;
    case bkCancel:
        return QStyle::SP_DialogCancelButton;
    case bkHelp:
        return QStyle::SP_DialogHelpButton;
    case bkYes:
        return QStyle::SP_DialogYesButton;
    case bkNo:
        return QStyle::SP_DialogNoButton;
    case bkAbort:
        return QStyle::SP_BrowserStop;
    case bkRetry:
        return QStyle::SP_BrowserReload;
    case bkIgnore:
        return QStyle::SP_DialogDiscardButton;
    case bkOpen:
        return QStyle::SP_DialogOpenButton;
    default:
        return QStyle::SP_CustomBase;
    }
}
} // namespace

QPixmap KindGlyph(int kind) {
    // The styles draw nothing for "yes to all": All has a glyph of the library's own.
    if (kind == bkAll)
        return qApp ? LibraryPicture(QStringLiteral("AllGlyph.svg"), kGlyphSize) : QPixmap();
    const QStyle::StandardPixmap icon = KindIcon(kind);
    // Without an application object there is no style to ask, so no glyph.
    if (icon == QStyle::SP_CustomBase || !qApp)
        return {};
    return QApplication::style()->standardIcon(icon).pixmap(kGlyphSize, kGlyphSize);
}

// "~" marks the mnemonic letter; SetCaption turns it into Qt's "&".
QString KindCaption(int kind) {
    switch (kind) {
    case bkOK:
        return QStringLiteral("~Ok");
    case bkCancel:
        return QStringLiteral("~Cancel");
    case bkHelp:
        return QStringLiteral("~Help");
    case bkYes:
        return QStringLiteral("~Yes");
    case bkNo:
        return QStringLiteral("~No");
    case bkAbort:
        return QStringLiteral("~Abort");
    case bkRetry:
        return QStringLiteral("~Retry");
    case bkIgnore:
        return QStringLiteral("~Ignore");
    case bkAll:
        return QStringLiteral("~All");
    case bkOpen:
        return QStringLiteral("~Open");
    default:
        return {};
    }
}

// bkHelp, bkOpen and bkCustom give cmNull, so a click on them sets no modal result on the form.
int KindModalResult(int kind) {
    switch (kind) {
    case bkOK:
        return cmOK;
    case bkCancel:
        return cmCancel;
    case bkYes:
        return cmYes;
    case bkNo:
        return cmNo;
    case bkAbort:
        return cmAbort;
    case bkRetry:
        return cmRetry;
    case bkIgnore:
        return cmIgnore;
    case bkAll:
        return cmAll;
    default:
        return cmNull;
    }
}

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
    SetupDefaults();
}

void TBitBtn::SetupDefaults() {
    setObjectName(QStringLiteral("BitBtn"));
    // Clicks go through the virtual Click, so subclasses change the action by overriding it.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

// Each step overwrites what was set before, so a later SetKind discards a custom glyph, caption or
// modal result; SetKind(bkCancel) gives "~Cancel" and cmCancel.
void TBitBtn::SetKind(int kind) {
    m_kind = kind;
    SetGlyph(KindGlyph(kind));
    m_modalResult = KindModalResult(kind);
    SetCaption(KindCaption(kind));
}

QString TBitBtn::Caption() const {
    // The text is kept in Qt form and converted back, so "~Ok" set is "~Ok" read.
    return QtToMnemonic(text());
}

void TBitBtn::SetCaption(const QString& caption) {
    setText(MnemonicToQt(caption));
}

QPixmap TBitBtn::Glyph() const {
    // The icon size was set to the glyph's own size by SetGlyph.
    return icon().isNull() ? QPixmap() : icon().pixmap(iconSize());
}

void TBitBtn::SetGlyph(const QPixmap& glyph) {
    if (!glyph.isNull())
        setIconSize(glyph.deviceIndependentSize().toSize());
    setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
}

void TBitBtn::Click() {
    emit OnClick(this);
    // Help wins over any modal result set with SetModalResult; the form's help topic is shown
    // instead.
    if (m_kind == bkHelp) {
        ShowHelpContext(HelpContextOf(this));
        return;
    }
    // window() is the top-level widget; when it is not a TForm, nothing further happens.
    if (m_modalResult != cmNull)
        if (auto* form = qobject_cast<TForm*>(window()))
            form->SetModalResult(m_modalResult);
}

namespace {
// The group of the speed buttons of `parent` with that index; made when the first one joins.
QButtonGroup* groupOf(QWidget* parent, int index) {
    // Only direct children are searched, so equal indexes under different parents make separate
    // groups.
    for (auto* group : parent->findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        if (group->property(kGroupIndexProperty).toInt() == index)
            return group;
    // Not exclusive: with AllowAllUp a group may have no button down, which an exclusive
    // QButtonGroup refuses; SetDown releases the others itself.
    auto* group = new QButtonGroup(parent);
    group->setExclusive(false);
    group->setProperty(kGroupIndexProperty, index);
    return group;
}
} // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : TBitBtn(parent) {
    SetupDefaults();
}

void TSpeedButton::SetupDefaults() {
    setObjectName(QStringLiteral("SpeedButton"));
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

void TSpeedButton::SetGroupIndex(int index) {
    m_groupIndex = index;
    joinGroup();
}

// Group index 0 or no parent means no group at all.
void TSpeedButton::joinGroup() {
    QButtonGroup* old = group();
    QButtonGroup* wanted =
        m_groupIndex != 0 && parentWidget() ? groupOf(parentWidget(), m_groupIndex) : nullptr;
    // Same group as before: nothing to move, as on a repeated SetGroupIndex with the same value.
    if (old == wanted)
        return;
    if (old) {
        old->removeButton(this);
        // An emptied group is deleted, so groupOf never hands back a leftover one.
        if (old->buttons().isEmpty())
            delete old;
    }
    if (wanted)
        wanted->addButton(this);
}

void TSpeedButton::SetDown(bool down) {
    // setChecked emits no clicked, so releasing the others raises no OnClick on them.
    if (down && group())
        for (QAbstractButton* other : group()->buttons())
            if (other != this)
                other->setChecked(false);
    setChecked(down);
}

// A click: Qt calls this before `clicked`, so Down has its new state when OnClick runs.
void TSpeedButton::nextCheckState() {
    // With group index 0 the checked state never changes on a click, though the button is
    // checkable.
    if (m_groupIndex == 0)
        return;
    // An up button goes down and releases the others; a down one goes up only with AllowAllUp,
    // otherwise it stays down.
    if (!Down())
        SetDown(true);
    else if (m_allowAllUp)
        SetDown(false);
}

bool TSpeedButton::event(QEvent* e) {
    // On reparenting the button moves to the group of its new parent with the same index.
    if (e->type() == QEvent::ParentChange)
        joinGroup();
    return TBitBtn::event(e);
}

} // namespace classlib
