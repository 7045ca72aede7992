/*
 * Provides a message box and a save dialog whose texts come from replaceable strings.
 * MultiLanguageMessageBox builds a box owned by the active form, fills Buttons, DlgType, Message
 * and HelpCtx, runs it modally and returns one of seven command results or cmCancel. The box's
 * SetupShow lays everything out at show time: it measures one button per set bit of Buttons,
 * widens the text to fit them, then places the label, the icon, the title and the buttons.
 * InitMlDialog fills the button captions and titles that both read. The save dialog adds a
 * create-directory button and sets its label captions and hints from string fields each time it
 * shows.
 */
#include "ui/mldialog.h"

#include "platform/classlib/Application.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/FileControls.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/LibraryTexts.h"
#include "platform/classlib/Mnemonic.h"
#include "platform/classlib/StaticControls.h"
#include "platform/rtl/ShortString.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

#include <memory>
#include <vector>

using namespace classlib;

// Indexed by bit number in Buttons. MsgButtonKinds holds the button kind for the same bit.
std::array<std::string, MsgButtonCount> MsgButtonCaptions;
const std::array<int, MsgButtonCount> MsgButtonKinds{bkYes,   bkNo,     bkOK,  bkCancel, bkAbort,
                                                     bkRetry, bkIgnore, bkAll, bkHelp};
std::string MsgTitleWarning;
std::string MsgTitleInformation;
std::string MsgTitleConfirm;
std::string MsgTitleCriticalError;
std::string MsgTitleError;

namespace {
// Layout sizes in pixels. The text is at least 340 wide, and each button gets its caption width
// plus 20 padding plus 25 for its glyph.
constexpr int StartTextWidth = 340;
constexpr int GlyphRoom = 25;
constexpr int CaptionPadding = 20;
constexpr int ButtonGap = 10;
constexpr int IconSize = 32;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Counts the lines that word wrap gives at this width. It returns at least 1, so an empty message
// still gets one line of height.
int WrappedLineCount(QString text, const QFont& font, int width) {
    // The label breaks the line at a line feed as well.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    // Each createLine takes text until none is left, and then the returned line is invalid.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return qMax(1, lines);
}

// Warning, error and critical error share one bitmap. Every type other than confirmation and those
// three gets the information bitmap.
QString IconName(std::int32_t dlgType) {
    switch (dlgType) {
    case mtConfirmation:
        return QStringLiteral("StdBmpAsk");
    case mtWarning:
    case mtError:
    case mtCriticalError:
        return QStringLiteral("StdBmpHand");
    default:
        return QStringLiteral("StdBmpInfo");
    }
}

// A custom box is titled with the program path. Unknown types fall back to the information title.
QString Title(std::int32_t dlgType) {
    switch (dlgType) {
    case mtWarning:
        return Q(MsgTitleWarning);
    case mtConfirmation:
        return Q(MsgTitleConfirm);
    case mtCriticalError:
        return Q(MsgTitleCriticalError);
    case mtError:
        return Q(MsgTitleError);
    case mtCustom:
        return ProgramPath();
    default:
        return Q(MsgTitleInformation);
    }
}
} // namespace

TMultiLanguageMessageBox::TMultiLanguageMessageBox(QWidget* owner) : TForm(owner) {
    SetupDefaults();
}

// The title starts empty so that SetupShow picks the type's title unless a caller has set one.
void TMultiLanguageMessageBox::SetupDefaults() {
    Buttons = mbOk;
    DlgType = mtInformation;
    setWindowTitle(QString());
}

void TMultiLanguageMessageBox::SetupShow() {
    TForm::SetupShow();
    SetHelpContext(this, HelpCtx);
    // Message is passed through ShortString here because callers may fill it directly.
    Message = rtl::ShortString(Message); // also when the box is shown without MultiLanguageMessageBox

    struct Planned {
        QString caption;
        int kind;
        int width;
    };
    std::vector<Planned> planned;
    int textWidth = StartTextWidth;
    int total = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The limit is 50 px under the primary screen's width, or 590 when there is no screen.
    const int screenLimit = (screen ? screen->geometry().width() : 640) - 50;
    // Bits are taken from 0 upward. Once the running total of widths passes textWidth, the text
    // grows to match so the row fits under it. For example, two 85-px buttons total 170 and leave
    // 340, while a total of 400 makes the text 400. The button that takes the total past
    // screenLimit is still kept, but the text is not widened for it and later bits are skipped.
    for (int bit = 0; bit < MsgButtonCount; ++bit) {
        if ((Buttons & (1u << bit)) == 0)
            continue;
        const QString caption = Q(MsgButtonCaptions[bit]);
        const int width =
            fontMetrics().horizontalAdvance(StripMnemonic(caption)) + CaptionPadding + GlyphRoom;
        planned.push_back({caption, MsgButtonKinds[bit], width});
        total += width;
        if (total > textWidth) {
            if (total > screenLimit)
                break;
            textWidth = total;
        }
    }

    // A custom box has no icon, so its text starts at 20 instead of 52.
    const int textLeft = DlgType == mtCustom ? 20 : 52;
    auto* text = new TLabel(this);
    text->setObjectName(QStringLiteral("MessageLabel"));
    text->SetShowAccelChar(false);
    text->setWordWrap(true);
    text->SetCaption(Q(Message));
    // The label is placed at its final width first, and then its height is set from the wrapped
    // line count. With a 16-px font and 3 lines that is 48, which gives a client area 52+340+25 =
    // 417 wide and 48+105 = 153 high.
    PlaceControl(text, textLeft, 60, textWidth, 20);
    const int textHeight =
        text->fontMetrics().height() * WrappedLineCount(Q(Message), text->font(), textWidth);
    PlaceControl(text, textLeft, 60, textWidth, textHeight);

    // With this start, the icon's 32-px span ends at 60+textHeight, the same edge where the text
    // ends.
    const int iconBottom = 60 + textHeight - IconSize;
    ResizeClient(this, textLeft + textWidth + 25, textHeight + 105);

    if (DlgType != mtCustom) {
        auto* icon = new TImage(this);
        icon->setObjectName(QStringLiteral("MessageIcon"));
        icon->SetPicture(LoadBitmap(IconName(DlgType)));
        PlaceControl(icon, 10, iconBottom, IconSize, IconSize);
    }

    // A title set before showing is kept.
    if (windowTitle().isEmpty())
        setWindowTitle(Title(DlgType));

    // Buttons go left to right from x 10 with 10 px between them, and the first one made takes the
    // focus.
    int left = 10;
    TBitBtn* first = nullptr;
    for (const Planned& p : planned) {
        auto* button = new TBitBtn(this);
        button->setObjectName(QStringLiteral("MessageButton%1").arg(p.kind));
        button->SetKind(p.kind);
        button->SetCaption(p.caption);
        button->setToolTip(QString());
        PlaceControl(button, left, 10, p.width, 30);
        left += p.width + ButtonGap;
        if (!first)
            first = button;
    }
    if (first)
        first->setFocus();
}

std::uint32_t MultiLanguageMessageBox(const std::string& message, std::int32_t dlgType, std::uint32_t buttons,
                                      std::uint32_t helpCtx) {
    // The unique_ptr deletes the box when the function returns.
    auto box = std::make_unique<TMultiLanguageMessageBox>(TForm::ActiveForm());
    box->resize(200, 200);
    box->Buttons = buttons;
    box->DlgType = dlgType;
    box->Message = rtl::ShortString(message);
    box->HelpCtx = helpCtx;
    const int result = box->ShowModal();
    // Any other result, such as the box being closed another way, is reported as cmCancel.
    switch (result) {
    case cmOK:
    case cmCancel:
    case cmYes:
    case cmNo:
    case cmAbort:
    case cmRetry:
    case cmIgnore:
        return static_cast<std::uint32_t>(result);
    default:
        return cmCancel;
    }
}

TMultiLanguageSaveDialog::TMultiLanguageSaveDialog(QWidget* owner) : TOpenDialog(owner) {
    SetupDefaults();
}

void TMultiLanguageSaveDialog::SetupDefaults() {
    setObjectName(QStringLiteral("SaveDialog"));
    // Room for the create-directory button at the end of the file-name field.
    QWidget* nameEdit = Control(1);
    const Bounds field = ControlBounds(nameEdit);
    PlaceControl(nameEdit, field.left, field.bottom, field.width - 30, field.height);

    // The 25-px button sits at a fixed spot and opens the create-directory dialog.
    CreateDirButton = new TSpeedButton(this);
    CreateDirButton->setObjectName(QStringLiteral("CreateDirButton"));
    PlaceControl(CreateDirButton, 425, 314, 25, 25);
    CreateDirButton->SetCaption(QString());
    CreateDirButton->setToolTip(LibraryText(LibText::CreateDirectory));
    CreateDirButton->SetKind(bkOpen);
    CreateDirButton->SetCaption(QString());
    connect(CreateDirButton, &TBitBtn::OnClick, this, &TMultiLanguageSaveDialog::CreateDirButtonOnClick);
}

// Captions are set after the base setup so that they replace its texts. The labels are the
// even-numbered controls 0 to 8, in the order of the labels array.
void TMultiLanguageSaveDialog::SetupShow() {
    TOpenDialog::SetupShow();
    const std::string* labels[] = {&FileNameLabel, &DriveLabel, &FileTypeLabel, &DirectoriesLabel,
                                   &FilesLabel};
    for (int i = 0; i < 5; ++i)
        static_cast<TLabel*>(Control(2 * i))->SetCaption(Q(rtl::ShortString(*labels[i])));
    OkButton()->setToolTip(Q(rtl::ShortString(OkHint)));
    CancelButton()->SetCaption(Q(rtl::ShortString(CancelCaption)));
    CancelButton()->setToolTip(Q(rtl::ShortString(CancelHint)));
    HelpButton()->SetCaption(Q(rtl::ShortString(HelpCaption)));
    HelpButton()->setToolTip(Q(rtl::ShortString(HelpHint)));
    CreateDirButton->setToolTip(Q(rtl::ShortString(CreateDirHint)));
}

// The dialog starts in the list's current folder. If it does not end with OK, nothing changes.
void TMultiLanguageSaveDialog::CreateDirButtonOnClick(QObject*) {
    TCreateDirDialog dialog(this);
    dialog.SetDirectory(DirectoryList()->Directory());
    dialog.setWindowTitle(Q(rtl::ShortString(CreateDirTitle)));
    dialog.SetPrompt(Q(rtl::ShortString(CreateDirPrompt)));
    dialog.SetChangeDirCaption(Q(rtl::ShortString(ChangeDirCaption)));
    dialog.SetOkName(Q(rtl::ShortString(CreateDirOkName)));
    dialog.OkButton()->setToolTip(Q(rtl::ShortString(CreateDirHint)));
    dialog.CancelButton()->SetCaption(Q(rtl::ShortString(CancelCaption)));
    dialog.CancelButton()->setToolTip(Q(rtl::ShortString(CancelHint)));
    dialog.HelpButton()->SetCaption(Q(rtl::ShortString(HelpCaption)));
    dialog.HelpButton()->setToolTip(Q(rtl::ShortString(HelpHint)));
    if (dialog.ShowModal() != cmOK)
        return;
    // Unticked, the list re-reads its own folder so that the new one shows up.
    DirectoryList()->SetDirectory(dialog.ChangeDir() ? dialog.Directory() : DirectoryList()->Directory());
}

void InitMlDialog() {
    // The tilde marks each caption's mnemonic letter. StripMnemonic removes it when button widths
    // are measured, so these must be set before any box is shown.
    MsgButtonCaptions = {"~Yes", "~No", "~Ok", "~Cancel", "~Abort", "~Retry", "~Ignore", "~All", "~Help"};
    MsgTitleWarning = LibraryText(LibText::Warning).toStdString();
    MsgTitleInformation = LibraryText(LibText::Information).toStdString();
    MsgTitleConfirm = LibraryText(LibText::Confirm).toStdString();
    MsgTitleCriticalError = LibraryText(LibText::CriticalError).toStdString();
    MsgTitleError = LibraryText(LibText::Error).toStdString();
}
