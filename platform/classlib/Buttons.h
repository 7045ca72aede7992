// Bitmap buttons and speed buttons: push buttons that show their glyph as the icon.
//   auto* ok = new TBitBtn(form);  ok->SetKind(bkOK);      // glyph, "~Ok", modal result cmOK
//   ok->SetCaption("~Ok");  ok->setToolTip("Click here to accept");   // hints are tool tips
//   connect(ok, &TBitBtn::OnClick, ...);   // runs before the button's modal result closes the form
// A click runs, in order: Click() (a speed button's Down has changed already), OnClick, then the
// modal result is given to the form, or, for the Help kind, the help topic of the form is shown.
// The caption is the button's text() (its "~" mnemonic shown as Qt's "&"), the glyph its icon().
#pragma once

#include "platform/classlib/Component.h"

#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace classlib {

enum TBitBtnKind : int {
    bkCustom = 0,
    bkOK = 1,
    bkCancel = 2,
    bkHelp = 3,
    bkYes = 4,
    bkNo = 5,
    bkAbort = 7,
    bkRetry = 8,
    bkIgnore = 9,
    bkAll = 10,
    bkOpen = 11,
};

// The glyph, caption and modal result that a kind brings.
QPixmap KindGlyph(int kind);
QString KindCaption(int kind);
int KindModalResult(int kind);

class TBitBtn : public QPushButton, public Component {
    Q_OBJECT
    Q_PROPERTY(int Kind READ Kind WRITE SetKind)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ IsCancel WRITE SetCancel)

  public:
    explicit TBitBtn(QWidget* parent = nullptr);

    int Kind() const { return m_kind; }
    void SetKind(int kind); // also sets glyph, caption and modal result of the kind

    // Caption with "~" mnemonics, kept as the button's Qt text.
    QString Caption() const;
    void SetCaption(const QString& caption);

    // The icon at its own size; a null glyph shows no icon.
    QPixmap Glyph() const;
    void SetGlyph(const QPixmap& glyph);

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }

    // The cancel button of its form: Escape clicks it.
    bool IsCancel() const { return m_cancel; }
    void SetCancel(bool cancel) { m_cancel = cancel; }

  signals:
    void OnClick(QObject* sender);

  protected:
    // The button's action on a click.
    virtual void Click();

  private:
    void SetupDefaults();

    int m_kind = bkCustom;
    int m_modalResult = 0;
    bool m_cancel = false;
};

// A bitmap button that can stay down (Qt's checked state). With GroupIndex 0 it behaves like a
// bitmap button; with another group index a click puts it down and releases the others of its
// group, and with AllowAllUp a click on a down button releases it. The buttons of one parent with
// one group index share a QButtonGroup. Down changes before OnClick runs. Speed buttons take no
// keyboard focus.
class TSpeedButton : public TBitBtn {
    Q_OBJECT
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)

  public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool allow) { m_allowAllUp = allow; }
    bool Down() const { return isChecked(); }
    void SetDown(bool down); // releases the others of the group when put down; raises no OnClick

  protected:
    void nextCheckState() override;
    bool event(QEvent* e) override;

  private:
    void SetupDefaults();
    void joinGroup();

    int m_groupIndex = 0;
    bool m_allowAllUp = false;
};

} // namespace classlib
