/*
 * Provides the four file-dialog widgets, each reading the file system through Qt. The drive box
 * lists mount roots, leaving out pseudo file systems. The filter box turns "description|mask"
 * pairs into entries and reports the chosen mask. The directory box keeps an absolute, cleaned
 * current directory and lists its sub-folders, and the file box lists the matching files of the
 * directory it is given. None of these widgets connects to another; the owner wires them together
 * through their signals.
 */
#include "platform/classlib/FileControls.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace classlib {

namespace {

bool IsPseudoFileSystem(const QStorageInfo& volume) {
    // Matched against the mount's reported file-system type.
    static const QSet<QByteArray> pseudoTypes{
        "proc",       "sysfs",    "devpts",    "devtmpfs",    "cgroup",    "cgroup2",
        "securityfs", "debugfs",  "tracefs",   "mqueue",      "hugetlbfs", "pstore",
        "bpf",        "configfs", "fusectl",   "binfmt_misc", "autofs",    "rpc_pipefs",
        "nsfs",       "efivarfs", "selinuxfs", "ramfs"};
    if (pseudoTypes.contains(volume.fileSystemType()))
        return true;
    const QString root = volume.rootPath();
    auto under = [&root](const char* dir) {
        const QString d = QString::fromLatin1(dir);
        // The check requires "/" after the prefix, so "/runner" is not under "/run", while "/run"
        // itself and "/run/user" are.
        return root == d || root.startsWith(d + u'/');
    };
    // Runtime state of the system, not places for the user's files; removable media under
    // /run/media stay.
    if (under("/proc") || under("/sys") || under("/dev") || under("/snap"))
        return true;
    // "/run/media/usb" is kept because it is under "/run/media"; "/run/user/1000" is left out.
    return under("/run") && !under("/run/media");
}

bool IsParentEntry(const QListWidgetItem* item) {
    // The parent entry is known only by its text, which Folders relies on to skip it.
    return item->text() == QStringLiteral("..");
}

QString Absolute(const QString& base, const QString& path) {
    // cleanPath folds ".." and "." away: base "/home/me" with path ".." gives "/home", and an
    // absolute path ignores the base.
    return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

} // namespace

QStringList MountedFileSystems() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Bind mounts of single files (as containers have) are no place to browse.
        if (!volume.isValid() || IsPseudoFileSystem(volume) || !QFileInfo(volume.rootPath()).isDir())
            continue;
        // A root reported by more than one mount is listed once.
        if (!roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    // Plain string order, so "/" comes first.
    std::sort(roots.begin(), roots.end());
    return roots;
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("DriveComboBox"));
    // activated fires only on a user's choice, not when SelectFor sets the index, so following the
    // directory never raises DriveChosen.
    connect(this, &QComboBox::activated, this, [this](int index) { emit DriveChosen(itemText(index)); });
    Reload();
}

void TDriveComboBox::Reload() {
    const QString current = currentText();
    clear();
    addItems(MountedFileSystems());
    // The previous root is looked up again in the new list; if it is gone, the root that holds it
    // is chosen, or no selection at all.
    if (!current.isEmpty())
        SelectFor(current);
}

void TDriveComboBox::SelectFor(const QString& directory) {
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        // Appending "/" keeps "/home" from holding "/homework". With roots "/" and "/home" and
        // directory "/home/me", both hold it, and "/home" wins by length 5 over 1.
        const bool holds =
            directory == root || root == QStringLiteral("/") || directory.startsWith(root + u'/');
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    // With no root holding the directory, best stays -1 and the selection is cleared.
    setCurrentIndex(best);
}

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("FilterComboBox"));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit MaskChanged(Mask()); });
}

void TFilterComboBox::SetFilter(const QString& filter) {
    // Blocking signals keeps clear and addItem from raising intermediate MaskChanged signals;
    // exactly one is sent at the end.
    QSignalBlocker quiet(this);
    clear();
    if (!filter.isEmpty()) {
        const QStringList parts = filter.split(u'|');
        if (parts.size() == 1) {
            addItem(filter, filter);
        } else {
            // Parts are taken in pairs, and a trailing lone description is dropped.
            // "Wave|*.wav|All|" gives two entries, the second with mask "*".
            for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
                addItem(parts[i], parts[i + 1].isEmpty() ? QStringLiteral("*") : parts[i + 1]);
        }
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
    quiet.unblock();
    emit MaskChanged(Mask());
}

QString TFilterComboBox::Mask() const {
    const QString mask = currentData().toString();
    // With no selection the data is empty, so the mask falls back to "*".
    return mask.isEmpty() ? QStringLiteral("*") : mask;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("DirectoryListBox"));
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::Enter);
}

bool TDirectoryListBox::SetDirectory(const QString& path) {
    // A relative path is taken from the current directory, or from the process working directory
    // before the first successful call.
    const QString target = Absolute(m_directory.isEmpty() ? QDir::currentPath() : m_directory, path);
    const QFileInfo info(target);
    // A failed move keeps the old directory, its list and its signals untouched.
    if (!info.isDir())
        return false;
    m_directory = target;
    clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    // The root gets no ".." entry.
    if (!QDir(target).isRoot())
        addItem(
            new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent), QStringLiteral("..")));
    // Without QDir::Hidden, hidden folders are not listed.
    const QStringList names = QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                     QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : names)
        addItem(new QListWidgetItem(folder, name));
    // Emitted on every successful call, even when the same directory is re-read.
    emit DirectoryChanged(m_directory);
    return true;
}

QStringList TDirectoryListBox::Folders() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (!IsParentEntry(item(i)))
            names.append(item(i)->text());
    return names;
}

void TDirectoryListBox::Enter(QListWidgetItem* item) {
    // Entering ".." resolves, through cleanPath, to the parent folder.
    if (item)
        SetDirectory(Absolute(m_directory, item->text()));
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* e) {
    // Return moves into the folder and goes no further: the dialog's default button stays put.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        Enter(currentItem());
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("FileListBox"));
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        // The current item is null while the list is cleared, so no empty name is sent.
        if (current)
            emit FileSelected(current->text());
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit FileConfirmed(item->text()); });
}

void TFileListBox::SetDirectory(const QString& directory) {
    m_directory = directory;
    Reload();
}

void TFileListBox::SetMask(const QString& mask) {
    m_mask = mask.isEmpty() ? QStringLiteral("*") : mask;
    Reload();
}

QStringList TFileListBox::FileNames() const {
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names.append(item(i)->text());
    return names;
}

void TFileListBox::Reload() {
    // Signals stay blocked so reloading raises no FileSelected for the item changes it causes.
    const QSignalBlocker quiet(this);
    clear();
    if (m_directory.isEmpty())
        return;
    QStringList patterns;
    // "*.wav; *.txt" becomes two trimmed patterns. A mask with only ";" gives none, and an empty
    // filter list lets QDir list every file.
    for (const QString& p : m_mask.split(u';', Qt::SkipEmptyParts))
        patterns.append(p.trimmed());
    // Without QDir::CaseSensitive the patterns match in any case: "*.wav" finds "NEWS.WAV".
    addItems(QDir(m_directory)
                 .entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware));
}

} // namespace classlib
