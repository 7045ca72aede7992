/*
 * TOpenDialog builds its fourteen controls once, in a fixed order that the index accessors rely
 * on, and wires them together. A directory change refreshes the file list, the drive selection and
 * the path line; choosing a drive moves the directory; a filter change sets the mask; selecting a
 * file fills the name field; a double click or OK runs Accept. The setters only store values, and
 * SetupShow puts them on the controls at each showing. TCreateDirDialog likewise builds its
 * controls once and makes a single folder when OK is pressed.
 */
#include "platform/classlib/FileDialogs.h"

#include "platform/classlib/Buttons.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/ErrorBox.h"
#include "platform/classlib/FileControls.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/LibraryTexts.h"
#include "platform/classlib/Mnemonic.h"
#include "platform/classlib/StaticControls.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>

namespace classlib {

namespace {

QString Absolute(const QString& base, const QString& path) {
    // Resolves `path` against `base` and cleans it, so "sub/../a" from "/home" gives "/home/a".
    return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

TBitBtn* MakeButton(QWidget* parent, int kind, LibText hint) {
    auto* button = new TBitBtn(parent);
    button->SetKind(kind);
    button->setToolTip(LibraryText(hint));
    return button;
}

} // namespace

TOpenDialog::TOpenDialog(QWidget* owner) : TForm(owner) {
    SetupDefaults();
}

void TOpenDialog::SetupDefaults() {
    setObjectName(QStringLiteral("OpenDialog"));
    ResizeClient(this, 470, 370);
    m_title = LibraryText(LibText::OpenTitle);
    m_okName = KindCaption(bkOK);

    auto label = [this](LibText text) {
        auto* l = new TLabel(this);
        l->SetCaption(LibraryText(text));
        return l;
    };
    auto* nameLabel = label(LibText::FileNameLabel);
    auto* nameEdit = new TEdit(this);
    auto* driveLabel = label(LibText::DriveLabel);
    auto* drives = new TDriveComboBox(this);
    auto* typeLabel = label(LibText::FileTypeLabel);
    auto* types = new TFilterComboBox(this);
    auto* dirLabel = label(LibText::DirectoriesLabel);
    auto* dirs = new TDirectoryListBox(this);
    auto* fileLabel = label(LibText::FilesLabel);
    auto* files = new TFileListBox(this);
    auto* pathLine = new TLabel(this);
    auto* ok = MakeButton(this, bkOK, LibText::OkHint);
    auto* cancel = MakeButton(this, bkCancel, LibText::CancelHint);
    auto* help = MakeButton(this, bkHelp, LibText::HelpHint);
    // This order must match ControlCount and the index accessors, because those accessors cast by
    // position.
    m_controls = {nameLabel, nameEdit,  driveLabel, drives,   typeLabel, types,  dirLabel,
                  dirs,      fileLabel, files,      pathLine, ok,        cancel, help};

    // One placement per control, in the same order as m_controls.
    static constexpr Bounds places[ControlCount] = {
        {20, 340, 390, 20},  {20, 314, 430, 26}, {20, 290, 160, 20}, {20, 264, 170, 26},  {200, 290, 250, 20},
        {200, 264, 250, 26}, {20, 240, 160, 20}, {20, 90, 170, 148}, {200, 240, 250, 20}, {200, 90, 250, 148},
        {20, 55, 430, 25},   {20, 15, 100, 30},  {130, 15, 100, 30}, {350, 15, 100, 30}};
    for (int i = 0; i < ControlCount; ++i)
        PlaceControl(m_controls[static_cast<std::size_t>(i)], places[i]);

    // Each label's mnemonic moves focus to the control beside it.
    nameLabel->SetFocusControl(nameEdit);
    driveLabel->SetFocusControl(drives);
    typeLabel->SetFocusControl(types);
    dirLabel->SetFocusControl(dirs);
    fileLabel->SetFocusControl(files);
    nameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    pathLine->setObjectName(QStringLiteral("PathLine"));
    // A path is shown as it is, without any character being taken as a mnemonic.
    pathLine->SetShowAccelChar(false);
    pathLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // OK checks the typed name first; it sets the modal result itself.
    ok->SetModalResult(cmNull);
    ok->setDefault(true);
    cancel->SetCancel(true);

    connect(dirs, &TDirectoryListBox::DirectoryChanged, this, &TOpenDialog::ShowDirectory);
    connect(drives, &TDriveComboBox::DriveChosen, dirs, &TDirectoryListBox::SetDirectory);
    connect(types, &TFilterComboBox::MaskChanged, files, &TFileListBox::SetMask);
    // Through setText this also raises the edit's OnChange.
    connect(files, &TFileListBox::FileSelected, nameEdit, &QLineEdit::setText);
    // A double click fills the name field first, so Accept sees the chosen file.
    connect(files, &TFileListBox::FileConfirmed, this, [this, nameEdit](const QString& name) {
        nameEdit->setText(name);
        Accept();
    });
    connect(ok, &TBitBtn::OnClick, this, [this] { Accept(); });

    // This emits DirectoryChanged, so the file list and path line are filled before the first
    // showing.
    dirs->SetDirectory(QDir::currentPath());
}

TEdit* TOpenDialog::FileNameEdit() const {
    // Index 1 is the file-name field in the creation order.
    return static_cast<TEdit*>(Control(1));
}
TDriveComboBox* TOpenDialog::DriveList() const {
    return static_cast<TDriveComboBox*>(Control(3));
}
TFilterComboBox* TOpenDialog::FileTypeList() const {
    return static_cast<TFilterComboBox*>(Control(5));
}
TDirectoryListBox* TOpenDialog::DirectoryList() const {
    return static_cast<TDirectoryListBox*>(Control(7));
}
TFileListBox* TOpenDialog::FileList() const {
    return static_cast<TFileListBox*>(Control(9));
}
TLabel* TOpenDialog::PathLine() const {
    return static_cast<TLabel*>(Control(10));
}
TBitBtn* TOpenDialog::OkButton() const {
    return static_cast<TBitBtn*>(Control(11));
}
TBitBtn* TOpenDialog::CancelButton() const {
    return static_cast<TBitBtn*>(Control(12));
}
TBitBtn* TOpenDialog::HelpButton() const {
    return static_cast<TBitBtn*>(Control(13));
}

void TOpenDialog::setVisible(bool visible) {
    // The caller fills the texts before every showing, so each showing puts them on again.
    if (visible && !isVisible() && IsSetupShown())
        SetupShow();
    TForm::setVisible(visible);
}

void TOpenDialog::SetupShow() {
    TForm::SetupShow();
    setWindowTitle(m_title);
    OkButton()->SetCaption(m_okName);
    // SetFilter emits MaskChanged, so the file list reloads with the first entry's mask.
    FileTypeList()->SetFilter(m_filter);
    // Mounts may have changed since the last showing.
    DriveList()->Reload();

    TDirectoryListBox* dirs = DirectoryList();
    QString name;
    QString start = dirs->Directory();
    if (!m_fileName.isEmpty()) {
        // A relative FileName is taken from the directory shown: start "/home/me" with
        // "docs/a.wav" types "a.wav" and starts in "/home/me/docs".
        const QFileInfo target(Absolute(start, m_fileName));
        name = target.fileName();
        start = target.absolutePath();
    }
    // A folder that has gone since gives way to the one shown before, then to the usual places.
    for (const QString& dir :
         {start, dirs->Directory(), QDir::currentPath(), QDir::homePath(), QDir::rootPath()})
        if (dirs->SetDirectory(dir))
            break;

    TEdit* edit = FileNameEdit();
    edit->setText(name);
    // Selected, so typing a new name replaces the old one.
    edit->selectAll();
    edit->setFocus();
}

void TOpenDialog::ShowDirectory(const QString& directory) {
    FileList()->SetDirectory(directory);
    DriveList()->SelectFor(directory);
    TLabel* line = PathLine();
    // The path is elided in the middle to fit the label's current width, and the tooltip keeps the
    // full path.
    line->SetCaption(line->fontMetrics().elidedText(directory, Qt::ElideMiddle, line->width()));
    line->setToolTip(directory);
}

void TOpenDialog::Accept() {
    const QString typed = FileNameEdit()->text();
    // A blank name leaves the dialog open and unchanged.
    if (typed.trimmed().isEmpty())
        return;
    if (typed.contains(u'*') || typed.contains(u'?')) {
        // The typed pattern replaces the mask, while the file-type list keeps its selection.
        FileList()->SetMask(typed);
        return;
    }
    QString path = Absolute(DirectoryList()->Directory(), typed);
    const QFileInfo info(path);
    if (info.isDir()) {
        // The typed name is cleared after moving, so OK does not move again.
        DirectoryList()->SetDirectory(path);
        FileNameEdit()->clear();
        return;
    }
    // For "nodir/a.wav", where "nodir" does not exist, the error box is shown and the dialog stays
    // open.
    if (!QFileInfo(info.absolutePath()).isDir()) {
        ShowErrorBox(LibraryText(LibText::DirectoryNotFound));
        return;
    }
    QString ext = m_defaultExt;
    // Leading dots are stripped: ".wav" and "wav" both give "wav".
    while (ext.startsWith(u'.'))
        ext.remove(0, 1);
    // A dot at index 0 or none at all counts as no extension: "news" becomes "news.wav" and
    // ".hidden" becomes ".hidden.wav", while "news.txt" is kept.
    if (!ext.isEmpty() && info.fileName().lastIndexOf(u'.') <= 0)
        path += u'.' + ext;
    // The path is stored absolute, so the next showing starts in this file's folder.
    m_fileName = path;
    SetModalResult(cmOK);
}

TCreateDirDialog::TCreateDirDialog(QWidget* owner) : TForm(owner) {
    SetupDefaults();
}

void TCreateDirDialog::SetupDefaults() {
    setObjectName(QStringLiteral("CreateDirDialog"));
    ResizeClient(this, 400, 160);
    setWindowTitle(LibraryText(LibText::CreateDirTitle));
    m_okName = LibraryText(LibText::CreateDirOkName);

    m_frame = new QGroupBox(this);
    PlaceControl(m_frame, 10, 85, 380, 65);
    // The edit is a child of the frame, so its place is relative to the frame.
    m_nameEdit = new TEdit(m_frame);
    m_nameEdit->setObjectName(QStringLiteral("DirectoryNameEdit"));
    PlaceControl(m_nameEdit, 10, 10, 360, 26);
    m_changeDirBox = new QCheckBox(this);
    m_changeDirBox->setObjectName(QStringLiteral("ChangeDirCheckBox"));
    PlaceControl(m_changeDirBox, 10, 55, 380, 22);
    m_ok = MakeButton(this, bkOK, LibText::CreateDirectory);
    m_cancel = MakeButton(this, bkCancel, LibText::CancelHint);
    m_help = MakeButton(this, bkHelp, LibText::HelpHint);
    PlaceControl(m_ok, 10, 10, 100, 30);
    PlaceControl(m_cancel, 120, 10, 100, 30);
    PlaceControl(m_help, 290, 10, 100, 30);
    SetPrompt(LibraryText(LibText::CreateDirPrompt));
    SetChangeDirCaption(LibraryText(LibText::ChangeDirCaption));

    // OK does not close the dialog itself; MakeDirectory sets the result only on success.
    m_ok->SetModalResult(cmNull);
    m_ok->setDefault(true);
    m_cancel->SetCancel(true);
    connect(m_ok, &TBitBtn::OnClick, this, [this] { MakeDirectory(); });
}

void TCreateDirDialog::SetPrompt(const QString& prompt) {
    m_frame->setTitle(MnemonicToQt(prompt));
}

void TCreateDirDialog::SetChangeDirCaption(const QString& caption) {
    m_changeDirBox->setText(MnemonicToQt(caption));
}

void TCreateDirDialog::SetupShow() {
    TForm::SetupShow();
    m_ok->SetCaption(m_okName);
    // A trailing "/" lets End followed by typing name a sub-folder of Directory.
    QString start = m_directory;
    if (!start.isEmpty() && !start.endsWith(u'/'))
        start += u'/';
    // Shown selected: a typed name replaces it and is made in Directory; End appends to it.
    m_nameEdit->setText(start);
    m_nameEdit->setFocus();
    m_changeDirBox->setChecked(m_changeDir);
}

void TCreateDirDialog::MakeDirectory() {
    // One mkdir of the typed path, relative to Directory; no parents are made.
    const QString typed = m_nameEdit->text();
    const QString target = Absolute(m_directory, typed);
    // mkdir fails if the folder already exists or its parent is missing; either case, like a blank
    // name, gives the error box.
    if (typed.trimmed().isEmpty() || !QDir().mkdir(target)) {
        ShowErrorBox(LibraryText(LibText::CannotCreateDirectory));
        return;
    }
    // Directory now holds the cleaned absolute path of the new folder.
    m_directory = target;
    // The check box is read only on success, so a cancelled dialog keeps ChangeDir as it was.
    m_changeDir = m_changeDirBox->isChecked();
    SetModalResult(cmOK);
}

} // namespace classlib
