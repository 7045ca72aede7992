// The class library's file dialog and create-directory dialog.
//   TOpenDialog dialog(owner);
//   dialog.SetFilter("Wave files|*.wav");  dialog.SetDefaultExt("wav");
//   dialog.SetFileName("/home/me/news.wav");       // starts in /home/me with "news.wav" typed
//   dialog.SetTitle("Save file");  dialog.SetOkName("~Ok");
//   if (dialog.ShowModal() == cmOK) use(dialog.FileName());   // absolute path
// OK takes the typed name relative to the shown directory: a folder moves there, a wildcard
// becomes the file list's mask, a name without extension gets DefaultExt, and a name in a
// folder that does not exist is refused with an error box. The dialog's texts go on the
// controls each time it is shown (SetupShow runs on every showing).
#pragma once

#include "platform/classlib/Form.h"

#include <QString>

#include <array>

class QCheckBox;
class QGroupBox;

namespace classlib {

class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TFilterComboBox;
class TLabel;

class TOpenDialog : public TForm {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString OkName READ OkName WRITE SetOkName)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(QString DefaultExt READ DefaultExt WRITE SetDefaultExt)

  public:
    // Child controls in creation order: labels at 0, 2, 4, 6 and 8 (file name, drive, file
    // type, directories, files), then the file-name field 1, drive list 3, file-type list 5,
    // directory list 7, file list 9, path line 10, OK 11, Cancel 12, Help 13.
    static constexpr int ControlCount = 14;

    explicit TOpenDialog(QWidget* owner = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    QString OkName() const { return m_okName; }
    void SetOkName(const QString& name) { m_okName = name; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    QString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString& ext) { m_defaultExt = ext; }

    QWidget* Control(int index) const { return m_controls.at(static_cast<std::size_t>(index)); }
    TEdit* FileNameEdit() const;
    TDriveComboBox* DriveList() const;
    TFilterComboBox* FileTypeList() const;
    TDirectoryListBox* DirectoryList() const;
    TFileListBox* FileList() const;
    TLabel* PathLine() const;
    TBitBtn* OkButton() const;
    TBitBtn* CancelButton() const;
    TBitBtn* HelpButton() const;

    void SetupShow() override;
    void setVisible(bool visible) override;

  private:
    void SetupDefaults();
    void ShowDirectory(const QString& directory);
    void Accept();

    QString m_title;
    QString m_okName;
    QString m_fileName;
    QString m_filter;
    QString m_defaultExt;
    std::array<QWidget*, ControlCount> m_controls{};
};

// Makes one folder. The name field starts with Directory; what is typed is taken relative to
// Directory (mkdir, no parents). OK makes it: on success the dialog closes with cmOK, Directory
// holds the new folder's full path and ChangeDir the check box; on failure the error box says
// "Cannot create directory" and the dialog stays open.
class TCreateDirDialog : public TForm {
    Q_OBJECT

  public:
    explicit TCreateDirDialog(QWidget* owner = nullptr);

    QString Directory() const { return m_directory; }
    void SetDirectory(const QString& directory) { m_directory = directory; }
    bool ChangeDir() const { return m_changeDir; }
    void SetChangeDir(bool change) { m_changeDir = change; }
    QString OkName() const { return m_okName; }
    void SetOkName(const QString& name) { m_okName = name; }
    // Caption of the frame around the name field; caption of the check box ("~" mnemonic).
    void SetPrompt(const QString& prompt);
    void SetChangeDirCaption(const QString& caption);

    QGroupBox* PromptFrame() const { return m_frame; }
    TEdit* NameEdit() const { return m_nameEdit; }
    QCheckBox* ChangeDirCheckBox() const { return m_changeDirBox; }
    TBitBtn* OkButton() const { return m_ok; }
    TBitBtn* CancelButton() const { return m_cancel; }
    TBitBtn* HelpButton() const { return m_help; }

    void SetupShow() override;

  private:
    void SetupDefaults();
    void MakeDirectory();

    QString m_directory;
    bool m_changeDir = true;
    QString m_okName;
    QGroupBox* m_frame = nullptr;
    TEdit* m_nameEdit = nullptr;
    QCheckBox* m_changeDirBox = nullptr;
    TBitBtn* m_ok = nullptr;
    TBitBtn* m_cancel = nullptr;
    TBitBtn* m_help = nullptr;
};

} // namespace classlib
