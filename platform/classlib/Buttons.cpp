#include "Buttons.h"

#include "Form.h"
#include "Help.h"
#include "Mnemonic.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace classlib {

namespace {
constexpr int GlyphSize = 16;
constexpr int GlyphGap = 4;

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
    case bkAll:
        return QStyle::SP_DialogYesToAllButton;
    case bkOpen:
        return QStyle::SP_DialogOpenButton;
    default:
        return QStyle::SP_CustomBase;
    }
}
} // namespace

QPixmap KindGlyph(int kind) {
    const QStyle::StandardPixmap icon = KindIcon(kind);
    if (icon == QStyle::SP_CustomBase || !qApp)
        return {};
    return QApplication::style()->standardIcon(icon).pixmap(GlyphSize, GlyphSize);
}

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
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void TBitBtn::SetKind(int kind) {
    m_kind = kind;
    m_glyph = KindGlyph(kind);
    m_modalResult = KindModalResult(kind);
    SetCaption(KindCaption(kind));
}

void TBitBtn::SetCaption(const QString& caption) {
    m_caption = caption;
    // The Qt text carries the mnemonic as a shortcut; painting uses the caption itself.
    setText(MnemonicToQt(caption));
    update();
}

void TBitBtn::SetGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    update();
}

void TBitBtn::Click() {
    emit OnClick(this);
    if (m_kind == bkHelp) {
        ShowHelpContext(HelpContextOf(this));
        return;
    }
    if (m_modalResult != cmNull)
        if (auto* form = qobject_cast<TForm*>(window()))
            form->SetModalResult(m_modalResult);
}

bool TBitBtn::PaintDown() const {
    return isDown();
}

QSize TBitBtn::ContentSize(const QPixmap& glyph, const QString& caption) const {
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, MnemonicToQt(caption));
    const QSize g = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
    const int gap = (!glyph.isNull() && !caption.isEmpty()) ? GlyphGap : 0;
    const int w = (caption.isEmpty() ? 0 : text.width()) + g.width() + gap;
    return {w, qMax(text.height(), g.height())};
}

QRect TBitBtn::GlyphRect(const QPixmap& glyph, const QString& caption) const {
    const QSize content = ContentSize(glyph, caption);
    const QSize g = glyph.deviceIndependentSize().toSize();
    const int left = (width() - content.width()) / 2;
    return {left, (height() - g.height()) / 2, g.width(), g.height()};
}

QRect TBitBtn::CaptionRect(const QPixmap& glyph, const QString& caption) const {
    const QSize content = ContentSize(glyph, caption);
    const int glyphPart = glyph.isNull() ? 0 : glyph.deviceIndependentSize().toSize().width() + GlyphGap;
    const int left = (width() - content.width()) / 2 + glyphPart;
    return {left, 0, content.width() - glyphPart, height()};
}

void TBitBtn::DrawFrame(QPainter& p, bool down) {
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void TBitBtn::DrawCaption(QPainter& p, bool down, const QString& caption, const QPixmap& glyph) {
    if (caption.isEmpty())
        return;
    QRect r = CaptionRect(glyph, caption);
    if (down)
        r.translate(1, 1);
    style()->drawItemText(&p, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), MnemonicToQt(caption), QPalette::ButtonText);
}

void TBitBtn::DrawGlyph(QPainter& p, bool down, const QString& caption, const QPixmap& glyph) {
    if (glyph.isNull())
        return;
    QRect r = GlyphRect(glyph, caption);
    if (down)
        r.translate(1, 1);
    const QPixmap shown = isEnabled() ? glyph : style()->generatedIconPixmap(QIcon::Disabled, glyph, nullptr);
    p.drawPixmap(r.topLeft(), shown);
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool down = PaintDown();
    DrawFrame(p, down);
    DrawCaption(p, down, m_caption, m_glyph);
    DrawGlyph(p, down, m_caption, m_glyph);
}

QSize TBitBtn::sizeHint() const {
    const QSize content = ContentSize(m_glyph, m_caption);
    return {qMax(75, content.width() + 20), qMax(30, content.height() + 10)};
}

TSpeedButton::TSpeedButton(QWidget* parent) : TBitBtn(parent) {
    SetupDefaults();
}

void TSpeedButton::SetupDefaults() {
    setObjectName(QStringLiteral("SpeedButton"));
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

void TSpeedButton::SetDown(bool down) {
    if (down && m_groupIndex != 0 && parentWidget()) {
        for (QObject* sibling : parentWidget()->children()) {
            auto* other = qobject_cast<TSpeedButton*>(sibling);
            if (other && other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
                other->m_down = false;
                other->update();
            }
        }
    }
    m_down = down;
    update();
}

void TSpeedButton::Click() {
    if (m_groupIndex != 0) {
        if (!m_down)
            SetDown(true);
        else if (m_allowAllUp)
            SetDown(false);
    }
    TBitBtn::Click();
}

bool TSpeedButton::PaintDown() const {
    return m_down || isDown();
}

} // namespace classlib
