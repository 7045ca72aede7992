// The controls of the file dialogs, each a thin Qt widget that reads the file system.
//   TDirectoryListBox dirs;  dirs.SetDirectory("/home/me");   // ".." and the sub-folders
//   TFileListBox files;      files.SetMask("*.wav");  files.SetDirectory(dirs.Directory());
//   TFilterComboBox types;   types.SetFilter("Wave files|*.wav|All files|*");
//   TDriveComboBox drives;   drives.SelectFor(dirs.Directory());   // the mount holding it
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace classlib {

// Root paths of this machine's mounted file systems, pseudo file systems left out, sorted.
QStringList MountedFileSystems();

// The mounted file systems; choosing one by hand raises DriveChosen with its root path.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void Reload();
    // Selects the file system that holds `directory` (the longest root that is a prefix of it).
    void SelectFor(const QString& directory);
    QString Drive() const { return currentText(); }

  signals:
    void DriveChosen(const QString& root);
};

// A filter "Description|Mask|Description|Mask..." (a mask may list several patterns with ";");
// a filter without "|" is one mask. The list shows the descriptions.
class TFilterComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void SetFilter(const QString& filter);
    // The selected entry's mask; "*" without a filter.
    QString Mask() const;

  signals:
    void MaskChanged(const QString& mask);
};

// The sub-folders of a directory, after ".." (left out at the root). A double click or Return
// on an entry moves into it.
class TDirectoryListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return m_directory; }
    // Moves to `path` (absolute, or relative to the current directory) and re-reads it, also
    // when it is the current one. A path that is no directory changes nothing: false.
    bool SetDirectory(const QString& path);
    // The sub-folder names shown, without "..".
    QStringList Folders() const;

  signals:
    void DirectoryChanged(const QString& directory);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Enter(QListWidgetItem* item);
    QString m_directory;
};

// The files of a directory that match a mask, case-insensitive. Selecting one raises
// FileSelected, a double click FileConfirmed, both with the file's name.
class TFileListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TFileListBox(QWidget* parent = nullptr);

    QString Directory() const { return m_directory; }
    void SetDirectory(const QString& directory);
    QString Mask() const { return m_mask; }
    void SetMask(const QString& mask);
    QStringList FileNames() const;

  signals:
    void FileSelected(const QString& name);
    void FileConfirmed(const QString& name);

  private:
    void Reload();
    QString m_directory;
    QString m_mask = QStringLiteral("*");
};

} // namespace classlib
