/*
 * Tests the multi-language save dialog and its create-directory dialog against a temporary folder
 * tree that SetUp builds anew for each test. Each check runs inside a modal showing: a handler is
 * armed with OnNextModal before the call that blocks, then runs while the dialog is up and must
 * close it, or the test hangs. CreateDir and ErrorBoxAfterClicking nest the same pattern one level
 * deeper, passing the window already open as the second argument so that window is not taken as
 * the next modal. SetUp clears the global LanguageTexts, so the dialogs show empty texts until a
 * test loads a language and copies it in with FillTexts.
 */
#include "tests/support/UiTestSupport.h"

#include "core/TunerGlobals.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/FileControls.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/Mnemonic.h"
#include "platform/classlib/StaticControls.h"
#include "ui/QostLangRes.h"
#include "ui/mldialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace classlib;

// Readable failures: gtest prints QStrings as text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Maps the text number to its slot in the global table and returns a copy; after SetUp every slot
// is an empty string, so this yields "" until LoadLanguageTexts runs.
std::string Text(int n) {
    return LanguageTexts[static_cast<std::size_t>(LanguageTextSlot(n))];
}
QString QText(int n) {
    return QString::fromStdString(Text(n));
}

// Fills the texts from the current language as the recording dialog does before each showing.
void FillTexts(TMultiLanguageSaveDialog& d) {
    // The OK caption and the title go through setters and the rest are plain fields, so nothing on
    // screen changes until the dialog is next shown; the tests therefore call this before
    // ShowAndRead.
    d.SetOkName(QText(1));
    d.OkHint = Text(2);
    d.CancelCaption = Text(3);
    d.CancelHint = Text(4);
    d.HelpCaption = Text(5);
    d.HelpHint = Text(6);
    d.SetTitle(QText(65));
    d.FileNameLabel = Text(58);
    d.DriveLabel = Text(66);
    d.FileTypeLabel = Text(67);
    d.DirectoriesLabel = Text(68);
    d.FilesLabel = Text(69);
    d.CreateDirHint = Text(70);
    d.CreateDirTitle = Text(71);
    d.CreateDirOkName = Text(72);
    d.CreateDirPrompt = Text(73);
    d.ChangeDirCaption = Text(74);
}

// Precondition: the control at `index` is a TLabel (indices 0, 2, 4, 6 and 8 are checked as labels
// in ControlsSitWhereTheyBelong); the static_cast does not check this.
QString LabelText(const TMultiLanguageSaveDialog& d, int index) {
    return static_cast<TLabel*>(d.Control(index))->text();
}

// What the two dialogs showed, read while they were open.
struct Look {
    // Fields prefixed dir are read from the create-directory dialog, the others from the save
    // dialog; labels holds the five even-indexed labels in control order.
    QString title, ok, okHint, cancel, cancelHint, help, helpHint, createDirHint;
    QStringList labels;
    QString dirTitle, dirPrompt, dirCheck, dirOk, dirOkHint, dirCancel, dirCancelHint, dirHelp, dirHelpHint;
};

// Save dialog on a folder tree: alpha/, Beta/, .hidden/, news.wav, LOUD.WAV, notes.txt.
class SaveDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The language resources are set up and then every text is blanked, so each test starts
        // from the empty case.
        InitQostLangRes();
        LanguageTexts.fill(std::string());
        ASSERT_TRUE(m_tmp.isValid());
        // The path is cleaned so it compares equal to what DirectoryList()->Directory() reports.
        m_root = QDir::cleanPath(m_tmp.path());
        // The hidden folder must not appear in the folder list, and the mixed case of alpha and
        // Beta tests the sort order.
        for (const char* dir : {"alpha", "Beta", ".hidden"})
            ASSERT_TRUE(QDir(m_root).mkdir(dir));
        for (const char* file : {"news.wav", "LOUD.WAV", "notes.txt", "alpha/inner.wav"}) {
            // Opening for writing creates an empty file; the QFile closes when it goes out of
            // scope at the end of each pass.
            QFile f(m_root + "/" + file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        m_dialog = std::make_unique<TMultiLanguageSaveDialog>();
        // Pairs of "caption|pattern" give two file types: Wave files (*.wav) and All files (*).
        m_dialog->SetFilter("Wave files|*.wav|All files|*");
        m_dialog->SetDefaultExt("wav");
        // start.wav does not exist; only its folder and its name matter, as the start folder and
        // the text of the name field.
        m_dialog->SetFileName(m_root + "/start.wav");
    }

    // Shows the save dialog modally; `inside` acts on it and must close it.
    int Show(const std::function<void(TMultiLanguageSaveDialog&)>& inside) {
        // Armed before ShowModal because ShowModal does not return until the dialog closes; the
        // by-reference capture is valid for the same reason.
        OnNextModal([&](QWidget*) { inside(*m_dialog); });
        return m_dialog->ShowModal();
    }

    // Clicks the create-directory button; `inside` acts on the create-directory dialog.
    void CreateDir(const std::function<void(TCreateDirDialog&)>& inside) {
        // Records that the click really opened a create-directory dialog; a failed ASSERT inside
        // the lambda only leaves the lambda, so `ran` stays false and the EXPECT below reports it
        // as well.
        bool ran = false;
        OnNextModal(
            [&](QWidget* modal) {
                auto* dir = qobject_cast<TCreateDirDialog*>(modal);
                ASSERT_NE(dir, nullptr);
                ran = true;
                inside(*dir);
            },
            m_dialog.get());
        // The create-directory dialog opens inside this click, so the handler has already run when
        // the click returns.
        QTest::mouseClick(m_dialog->CreateDirButton, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }

    // Clicks `button`, which is to bring up the error box; returns its text and closes it.
    QString ErrorBoxAfterClicking(QAbstractButton* button, QWidget* owner, const QString& screenshot = {}) {
        QString text;
        OnNextModal(
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                text = box->text();
                if (!screenshot.isEmpty())
                    SaveScreenshot(box, screenshot);
                // Closing the box lets the click that opened it return, so the caller gets the
                // text back.
                box->accept();
            },
            owner);
        QTest::mouseClick(button, Qt::LeftButton);
        return text;
    }

    // Shows the dialog, reads every caption and hint, opens and cancels the create-directory
    // dialog, then cancels the save dialog, so the result must be cmCancel.
    Look ShowAndRead(const QString& screenshot) {
        Look look;
        const int result = Show([&](TMultiLanguageSaveDialog& d) {
            look.title = d.windowTitle();
            look.ok = d.OkButton()->Caption();
            look.okHint = d.OkButton()->toolTip();
            look.cancel = d.CancelButton()->Caption();
            look.cancelHint = d.CancelButton()->toolTip();
            look.help = d.HelpButton()->Caption();
            look.helpHint = d.HelpButton()->toolTip();
            look.createDirHint = d.CreateDirButton->toolTip();
            // Even indices are the labels; the odd ones are the controls those labels describe.
            for (int i : {0, 2, 4, 6, 8})
                look.labels.append(LabelText(d, i));
            SaveScreenshot(&d, screenshot);
            CreateDir([&](TCreateDirDialog& c) {
                look.dirTitle = c.windowTitle();
                look.dirPrompt = c.PromptFrame()->title();
                look.dirCheck = c.ChangeDirCheckBox()->text();
                look.dirOk = c.OkButton()->Caption();
                look.dirOkHint = c.OkButton()->toolTip();
                look.dirCancel = c.CancelButton()->Caption();
                look.dirCancelHint = c.CancelButton()->toolTip();
                look.dirHelp = c.HelpButton()->Caption();
                look.dirHelpHint = c.HelpButton()->toolTip();
                SaveScreenshot(&c, "create-dir-" + screenshot);
                // The inner dialog is closed first; the outer Cancel click below runs only after
                // CreateDir returns.
                QTest::mouseClick(c.CancelButton(), Qt::LeftButton);
            });
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(result, cmCancel);
        return look;
    }

    QTemporaryDir m_tmp;
    QString m_root;
    std::unique_ptr<TMultiLanguageSaveDialog> m_dialog;
};

TEST_F(SaveDialogTest, ControlsSitWhereTheyBelong) {
    TMultiLanguageSaveDialog& d = *m_dialog;
    EXPECT_EQ(d.objectName(), "SaveDialog");
    EXPECT_EQ(d.CreateDirButton->toolTip(), "Create directory");
    // QObject::setProperty returns true only for a declared property, so these show that Filter
    // and DefaultExt can be set by name.
    EXPECT_TRUE(d.setProperty("Filter", "Wave files|*.wav")); // stored forms set these by name
    EXPECT_TRUE(d.setProperty("DefaultExt", "wav"));
    Show([](TMultiLanguageSaveDialog& d) {
        EXPECT_EQ(d.size(), QSize(470, 370));
        const Bounds places[TOpenDialog::ControlCount] = {
            {20, 340, 390, 20},  {20, 314, 400, 26},  {20, 290, 160, 20}, {20, 264, 170, 26},
            {200, 290, 250, 20}, {200, 264, 250, 26}, {20, 240, 160, 20}, {20, 90, 170, 148},
            {200, 240, 250, 20}, {200, 90, 250, 148}, {20, 55, 430, 25},  {20, 15, 100, 30},
            {130, 15, 100, 30},  {350, 15, 100, 30}};
        // The dialog's own child controls, in creation order, are the fourteen and then the button.
        const QList<QWidget*> children = d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Fourteen numbered controls plus CreateDirButton, which is created last.
        ASSERT_EQ(children.size(), TOpenDialog::ControlCount + 1);
        for (int i = 0; i < TOpenDialog::ControlCount; ++i) {
            EXPECT_EQ(children[i], d.Control(i)) << i;
            EXPECT_EQ(ControlBounds(d.Control(i)), places[i]) << i;
        }
        for (int i : {0, 2, 4, 6, 8, 10})
            EXPECT_NE(qobject_cast<TLabel*>(d.Control(i)), nullptr) << i;
        EXPECT_NE(qobject_cast<TEdit*>(d.Control(1)), nullptr);
        EXPECT_EQ(children.last(), d.CreateDirButton);
        EXPECT_EQ(ControlBounds(d.CreateDirButton), (Bounds{425, 314, 25, 25}));
        EXPECT_EQ(d.CreateDirButton->Caption(), "");
        EXPECT_EQ(d.CreateDirButton->Kind(), bkOpen);
        EXPECT_FALSE(d.CreateDirButton->Glyph().isNull());
        EXPECT_EQ(d.CreateDirButton->focusPolicy(), Qt::NoFocus);
        // The file name field holds focus once the dialog is active.
        EXPECT_EQ(d.focusWidget(), d.FileNameEdit()); // focus, once the window is active
        SaveScreenshot(&d, "save-dialog-default-texts");
        // Escape closes the dialog as Cancel.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

TEST_F(SaveDialogTest, TextsComeFromTheFieldsEmptyEnglishAndRussian) {
    const Look empty = ShowAndRead("save-dialog-empty");
    // Even with every text empty there are still five labels, all blank.
    EXPECT_EQ(empty.labels, QStringList({"", "", "", "", ""}));
    for (const QString& s :
         {empty.okHint, empty.cancel, empty.cancelHint, empty.help, empty.helpHint, empty.createDirHint,
          empty.dirTitle, empty.dirPrompt, empty.dirCheck, empty.dirOk, empty.dirOkHint, empty.dirCancel,
          empty.dirCancelHint, empty.dirHelp, empty.dirHelpHint})
        EXPECT_EQ(s, "");

    // The same dialog shown again after each language switch carries the new texts.
    for (const char* language : {"eng", "rus"}) {
        SCOPED_TRACE(language);
        // Switching the language only fills the global table; FillTexts then copies the texts into
        // the same dialog object.
        ASSERT_TRUE(LoadLanguageTexts(language));
        FillTexts(*m_dialog);
        const Look look =
            ShowAndRead(QString("save-dialog-") + (language == std::string("eng") ? "english" : "russian"));
        EXPECT_EQ(look.title, QText(65));
        EXPECT_EQ(look.ok, QText(1));
        EXPECT_EQ(look.okHint, QText(2));
        EXPECT_EQ(look.cancel, QText(3));
        EXPECT_EQ(look.cancelHint, QText(4));
        EXPECT_EQ(look.help, QText(5));
        EXPECT_EQ(look.helpHint, QText(6));
        EXPECT_EQ(look.labels, QStringList({QText(58), QText(66), QText(67), QText(68), QText(69)}));
        EXPECT_EQ(look.createDirHint, QText(70));
        EXPECT_EQ(look.dirTitle, QText(71));
        EXPECT_EQ(look.dirOk, QText(72));
        // The create-directory OK button shares its hint with the create-directory button (text
        // 70), while its Cancel and Help texts reuse texts 3 to 6.
        EXPECT_EQ(look.dirOkHint, QText(70));
        EXPECT_EQ(look.dirPrompt, QText(73));
        // The check box shows text 74 after MnemonicToQt, so a mnemonic marker in the language
        // text is turned into Qt's form.
        EXPECT_EQ(look.dirCheck, MnemonicToQt(QText(74)));
        EXPECT_EQ(look.dirCancel, QText(3));
        EXPECT_EQ(look.dirCancelHint, QText(4));
        EXPECT_EQ(look.dirHelp, QText(5));
        EXPECT_EQ(look.dirHelpHint, QText(6));
    }
    // The loop ends with rus, so the Russian title is still set after the dialog has closed.
    EXPECT_EQ(m_dialog->windowTitle().toStdString(), "Сохранение файла");
}

TEST_F(SaveDialogTest, ListsComeFromTheFileSystem) {
    Show([&](TMultiLanguageSaveDialog& d) {
        // The start folder is the folder of the file name set in SetUp.
        EXPECT_EQ(d.DirectoryList()->Directory(), m_root);
        EXPECT_EQ(d.FileNameEdit()->text(), "start.wav");
        EXPECT_EQ(d.PathLine()->toolTip(), m_root);
        // Row 0 is the parent entry; Folders() leaves it out.
        EXPECT_EQ(d.DirectoryList()->item(0)->text(), "..");
        // Sorted without regard to case (alpha before Beta), and .hidden is left out.
        EXPECT_EQ(d.DirectoryList()->Folders(), QStringList({"alpha", "Beta"}));

        // Filter: the first type, any case; then all files.
        EXPECT_EQ(d.FileTypeList()->count(), 2);
        EXPECT_EQ(d.FileTypeList()->currentText(), "Wave files");
        // The *.wav pattern matches LOUD.WAV too, and names sort without regard to case; folders
        // never appear in the file list.
        EXPECT_EQ(d.FileList()->FileNames(), QStringList({"LOUD.WAV", "news.wav"}));
        d.FileTypeList()->setCurrentIndex(1);
        // Type 1, "*", adds notes.txt; setting the index back to 0 restores the wave view for the
        // steps below.
        EXPECT_EQ(d.FileList()->FileNames(), QStringList({"LOUD.WAV", "news.wav", "notes.txt"}));
        d.FileTypeList()->setCurrentIndex(0);

        // Drives: this machine's mounts; the one holding the folder is selected.
        const QStringList mounts = MountedFileSystems();
        ASSERT_FALSE(mounts.isEmpty());
        EXPECT_EQ(d.DriveList()->count(), mounts.size());
        for (const QString& m : mounts)
            EXPECT_FALSE(m.startsWith("/proc") || m.startsWith("/sys") || m.startsWith("/dev"))
                << m.toStdString();
        const QString drive = d.DriveList()->Drive();
        // The selected drive is either the root or a mount point that contains the temporary
        // folder.
        EXPECT_TRUE(drive == "/" || m_root.startsWith(drive + "/")) << drive.toStdString();

        // A file chosen in the list goes into the field; double clicks move through folders.
        QTest::mouseClick(d.FileList()->viewport(), Qt::LeftButton, {},
                          d.FileList()->visualItemRect(d.FileList()->item(1)).center());
        EXPECT_EQ(d.FileNameEdit()->text(), "news.wav");
        auto doubleClick = [&](int row) {
            const QPoint at = d.DirectoryList()->visualItemRect(d.DirectoryList()->item(row)).center();
            // The view takes a double click on the item it saw pressed.
            QTest::mousePress(d.DirectoryList()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d.DirectoryList()->viewport(), Qt::LeftButton, {}, at);
        };
        // Row 1 is alpha, since row 0 is "..".
        doubleClick(1);
        EXPECT_EQ(d.DirectoryList()->Directory(), m_root + "/alpha");
        EXPECT_EQ(d.FileList()->FileNames(), QStringList({"inner.wav"}));
        EXPECT_EQ(d.PathLine()->toolTip(), m_root + "/alpha");
        // Row 0, "..", goes back up to the root of the tree.
        doubleClick(0);
        EXPECT_EQ(d.DirectoryList()->Directory(), m_root);
        SaveScreenshot(&d, "save-dialog-lists");

        // Return in the folder list enters the folder and leaves the dialog open.
        d.DirectoryList()->setFocus();
        // Row 2 is Beta: "..", alpha, Beta.
        d.DirectoryList()->setCurrentRow(2);
        QTest::keyClick(d.DirectoryList(), Qt::Key_Return);
        EXPECT_EQ(d.DirectoryList()->Directory(), m_root + "/Beta");
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
}

TEST_F(SaveDialogTest, OkTakesTheTypedNameWithTheDefaultExtension) {
    struct Case {
        QString typed;
        QString chosen;    // full path after OK; empty: the dialog stays open
        QString directory; // the folder shown when it stays open
        QString error;     // text of the error box, if one comes
    };
    const QString r = m_root;
    // Only a name with no extension gets .wav: news.WAV and talk.mp3 keep their own. A name of an
    // existing folder enters it, a wildcard becomes the file filter, blanks are ignored, and a
    // missing folder brings the error box; in these four cases the dialog stays open.
    const Case cases[] = {
        {"rec", r + "/rec.wav", "", ""},
        {"my show", r + "/my show.wav", "", ""},
        {"news.WAV", r + "/news.WAV", "", ""},
        {"talk.mp3", r + "/talk.mp3", "", ""},
        {"alpha/inner", r + "/alpha/inner.wav", "", ""},
        {r + "/Beta/abs", r + "/Beta/abs.wav", "", ""},
        {"alpha", "", r + "/alpha", ""},
        {"*.txt", "", r, ""},
        {"   ", "", r, ""},
        {"missing/rec", "", r, "Directory not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Reset on each pass, because an accepted OK changes FileName.
        m_dialog->SetFileName(r + "/start.wav");
        QString error, shownDir;
        QStringList files;
        bool open = false;
        const int result = Show([&](TMultiLanguageSaveDialog& d) {
            d.FileNameEdit()->setText(c.typed);
            if (!c.error.isEmpty())
                error = ErrorBoxAfterClicking(d.OkButton(), &d, "save-dialog-directory-not-found");
            else
                QTest::mouseClick(d.OkButton(), Qt::LeftButton);
            // Read after the click: an accepted OK hides the dialog, so these show whether it
            // stayed open and what it then listed.
            open = d.isVisible();
            shownDir = d.DirectoryList()->Directory();
            files = d.FileList()->FileNames();
            if (open)
                QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(error, c.error);
        if (c.chosen.isEmpty()) {
            EXPECT_TRUE(open);
            EXPECT_EQ(result, cmCancel);
            EXPECT_EQ(shownDir, c.directory);
            // When the dialog stays open, the file name set before showing is left unchanged.
            EXPECT_EQ(m_dialog->FileName(), r + "/start.wav");
        } else {
            EXPECT_EQ(result, cmOK);
            EXPECT_EQ(m_dialog->FileName(), c.chosen);
        }
        if (c.typed == "*.txt") {
            EXPECT_EQ(files, QStringList({"notes.txt"}));
        }
    }
}

TEST_F(SaveDialogTest, StartsInTheFileNamesFolderOrStaysWhereItWas) {
    m_dialog->SetFileName(m_root + "/alpha/old.wav");
    QString dir, name;
    auto readAndCancel = [&](TMultiLanguageSaveDialog& d) {
        dir = d.DirectoryList()->Directory();
        name = d.FileNameEdit()->text();
        SaveScreenshot(&d, "save-dialog-start-folder");
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    EXPECT_EQ(Show(readAndCancel), cmCancel);
    EXPECT_EQ(dir, m_root + "/alpha");
    EXPECT_EQ(name, "old.wav");

    // The folder gone does not exist, so the dialog stays in the folder it last showed (alpha) but
    // still takes the new name.
    m_dialog->SetFileName(m_root + "/gone/take2.wav");
    Show(readAndCancel);
    EXPECT_EQ(dir, m_root + "/alpha");
    EXPECT_EQ(name, "take2.wav");
}

TEST_F(SaveDialogTest, CreatingAFolderWithTheCheckBoxOnAndOff) {
    for (const bool change : {true, false}) {
        SCOPED_TRACE(change);
        // One name is typed as part of an absolute path, the other as a name relative to the
        // folder shown.
        const QString name = change ? "New Folder" : "Другая";
        QString startText, dirAfter;
        QStringList foldersAfter;
        int createResult = 0;
        Show([&](TMultiLanguageSaveDialog& d) {
            CreateDir([&](TCreateDirDialog& c) {
                startText = c.NameEdit()->text();
                c.ChangeDirCheckBox()->setChecked(change);
                // Appended to the path shown, or typed over it as a name relative to it.
                if (change)
                    c.NameEdit()->end(false);
                c.NameEdit()->insert(name);
                SaveScreenshot(&c, change ? "create-dir-change" : "create-dir-stay");
                QTest::mouseClick(c.OkButton(), Qt::LeftButton);
                createResult = c.ModalResult();
            });
            dirAfter = d.DirectoryList()->Directory();
            foldersAfter = d.DirectoryList()->Folders();
            SaveScreenshot(&d, change ? "save-dialog-after-create-change" : "save-dialog-after-create-stay");
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        // The name field opens with the current folder and a trailing slash.
        EXPECT_EQ(startText, m_root + "/");
        EXPECT_EQ(createResult, cmOK);
        EXPECT_TRUE(QFileInfo(m_root + "/" + name).isDir());
        // With the box checked the dialog moves into the new folder; without it the dialog stays
        // at the root and lists the new folder.
        EXPECT_EQ(dirAfter, change ? m_root + "/" + name : m_root);
        if (!change)
            EXPECT_TRUE(foldersAfter.contains(name));
        else
            EXPECT_TRUE(foldersAfter.isEmpty());
    }
}

TEST_F(SaveDialogTest, CancellingTheCreateDirectoryDialogChangesNothing) {
    QString dirBefore, dirAfter;
    QStringList foldersBefore, foldersAfter;
    bool stillOpen = false;
    Show([&](TMultiLanguageSaveDialog& d) {
        dirBefore = d.DirectoryList()->Directory();
        foldersBefore = d.DirectoryList()->Folders();
        CreateDir([&](TCreateDirDialog& c) {
            QTest::keyClicks(c.NameEdit(), "never");
            SaveScreenshot(&c, "create-dir-cancelled");
            // Escape in the name field closes only the create-directory dialog, as Cancel.
            QTest::keyClick(c.NameEdit(), Qt::Key_Escape);
        });
        stillOpen = d.isVisible();
        dirAfter = d.DirectoryList()->Directory();
        foldersAfter = d.DirectoryList()->Folders();
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(QFileInfo::exists(m_root + "/never"));
    // The save dialog keeps its folder and listing exactly as before.
    EXPECT_EQ(dirAfter, dirBefore);
    EXPECT_EQ(foldersAfter, foldersBefore);
}

TEST_F(SaveDialogTest, AFolderThatCannotBeMadeGivesTheErrorBoxAndTheDialogStaysOpen) {
    // An existing name, a missing parent, nothing typed.
    for (const QString& typed : {m_root + "/alpha", m_root + "/no/such", QString()}) {
        SCOPED_TRACE(typed.toStdString());
        QString error;
        bool stillOpen = false;
        Show([&](TMultiLanguageSaveDialog& d) {
            CreateDir([&](TCreateDirDialog& c) {
                c.NameEdit()->setText(typed);
                // The create-directory dialog owns the error box, so that dialog is the one the
                // handler leaves aside.
                error = ErrorBoxAfterClicking(c.OkButton(), &c, "create-dir-error");
                stillOpen = c.isVisible();
                QTest::mouseClick(c.CancelButton(), Qt::LeftButton);
            });
            QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(error, "Cannot create directory");
        EXPECT_TRUE(stillOpen);
    }
    // The missing parent was not created on the way, so folders are not made recursively.
    EXPECT_FALSE(QFileInfo::exists(m_root + "/no"));
}

} // namespace
