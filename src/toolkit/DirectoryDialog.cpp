/*
 * Builds a folder picker in which the list of places sets the root of the tree, a row selected in
 * the tree fills the text field, and the field gives the result. OK goes through Confirm, which
 * has TypedFolder turn the field's text into a full path, checks that path on disk and may create
 * it. The answer is stored in chosen_ just before the dialog is accepted; on any other outcome
 * Confirm returns with the dialog still open.
 */
#include "toolkit/DirectoryDialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

#include "toolkit/Dispatch.h"
#include "toolkit/FolderPlaces.h"
#include "toolkit/MessageBox.h"
#include "toolkit/SteadyTree.h"

namespace tk {

namespace {

// stat follows symbolic links, so a link that leads to a folder counts as a folder.
bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat looks at the entry itself, so a link whose target is gone still exists. Confirm then
// reports that the name is taken by something else and does not offer to create it.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

DirectoryDialog::DirectoryDialog(QWidget* parent, const QString& title, const QString& initialDir, bool allowCreate)
    : QDialog(parent), allowCreate_(allowCreate)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);

    roots_ = new QComboBox(this);
    roots_->setObjectName(QStringLiteral("Roots"));
    const std::vector<FolderPlace> places = FolderPlaces();
    // The path travels as the item's data; ShowRoot's callers and TypedFolder read it back with
    // currentData().
    for (const FolderPlace& place : places)
        roots_->addItem(place.name, place.path);
    layout->addWidget(roots_);

    // Hidden folders (.cache, .config, …) are left out, as file managers do.
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("Tree"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    // The tree fills in as folders are read, well after the dialog shows.
    new SteadyTree(tree_);
    layout->addWidget(tree_, 1);

    layout->addWidget(new QLabel(QStringLiteral("Répertoire :"), this));
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("Folder"));
    layout->addWidget(folder_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);

    connect(roots_, &QComboBox::currentIndexChanged, this, [this] { ShowRoot(roots_->currentData().toString()); });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TreeFolderChanged(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Dispatch([this] { Confirm(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The tree opens on the place that holds the start folder (the home
    // folder when there is none), with the start folder selected.
    const QString start = initialDir.isEmpty() ? QDir::homePath() : QDir::cleanPath(initialDir);
    // The first item added is already current, so choosing index 0 would emit nothing while
    // another index would. With the signal blocked, the explicit ShowRoot below runs exactly once
    // in both cases.
    const QSignalBlocker quiet(roots_);
    roots_->setCurrentIndex(std::max(0, PlaceHolding(places, start)));
    ShowRoot(roots_->currentData().toString());
    // This has to follow ShowRoot, which empties the field. The root of the tree has no row of its
    // own, so a start folder that is itself a place, such as /mnt/usb, is written straight into
    // the field; a deeper one is selected and reaches the field through TreeFolderChanged.
    if (!initialDir.isEmpty()) {
        const QModelIndex startIndex = model_->index(start);
        if (start == roots_->currentData().toString())
            folder_->setText(start);
        else if (startIndex.isValid())
            tree_->setCurrentIndex(startIndex);
    }
    resize(360, 420);
}

void DirectoryDialog::ShowRoot(const QString& root)
{
    tree_->setRootIndex(model_->index(root));
    tree_->setCurrentIndex(QModelIndex());
    // TreeFolderChanged ignores an invalid index, so dropping the selection does not empty the
    // field by itself.
    folder_->clear();
}

void DirectoryDialog::TreeFolderChanged()
{
    const QModelIndex current = tree_->currentIndex();
    if (current.isValid())
        folder_->setText(model_->filePath(current));
}

// A full path as typed, or a name inside the folder selected in the tree
// (the root when none is).
QString DirectoryDialog::TypedFolder() const
{
    const QString typed = folder_->text().trimmed();
    if (typed.isEmpty())
        return {};
    if (QDir::isAbsolutePath(typed))
        return QDir::cleanPath(typed);
    const QModelIndex current = tree_->currentIndex();
    const QString base = current.isValid() ? model_->filePath(current) : roots_->currentData().toString();
    // With /a/c selected, "x" gives /a/c/x and "../b" gives /a/b. A base of "/" yields "//x",
    // which cleanPath folds to "/x".
    return QDir::cleanPath(base + QLatin1Char('/') + typed);
}

void DirectoryDialog::Confirm()
{
    const QString folder = TypedFolder();
    if (folder.isEmpty())
        return;
    const std::string path = QFile::encodeName(folder).toStdString();
    if (!IsFolder(path)) {
        if (Exists(path)) {
            ShowErrorBox(QStringLiteral("« %1 » n'est pas un répertoire.").arg(folder));
            return;
        }
        if (!allowCreate_ || !AskYesNo(QStringLiteral("Le répertoire spécifié n'existe pas. Le créer ?")))
            return;
        std::error_code error;
        // The error_code form reports a failure without throwing, and it creates missing parents
        // too. Its bool result is false for a folder that is already there, so success is judged
        // by the error and a second IsFolder.
        std::filesystem::create_directories(path, error);
        if (error || !IsFolder(path)) {
            ShowErrorBox(QStringLiteral("Le répertoire « %1 » ne peut pas être créé : %2")
                             .arg(folder, QString::fromLocal8Bit(error.message())));
            return;
        }
    }
    chosen_ = folder;
    accept();
}

} // namespace tk
