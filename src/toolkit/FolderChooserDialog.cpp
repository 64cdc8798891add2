/*
 * Lets the user pick a folder from a tree or type it, with the text field as the single source of
 * the answer. Selecting a row writes its path into the field, and each change of the field
 * rechecks it and enables OK only while it names an existing folder by a full path. Ask runs the
 * dialog and tests the folder again before returning it.
 */
#include "toolkit/FolderChooserDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tk {

namespace {

// "/a/b/" and "/a/b" are the same folder; "/" stays "/".
QString WithoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// A relative path is refused, as it would be looked up from the program's working directory.
bool IsFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isDir();
}

} // namespace

FolderChooserDialog::FolderChooserDialog(QWidget* parent, const QString& startFolder) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Choisir un répertoire"));
    resize(420, 460);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));
    model_->setReadOnly(true);

    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setRootIndex(model_->index(QStringLiteral("/")));
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    // Lets the view measure one row and use its height for the rest, which keeps long folder lists
    // quick.
    tree_->setUniformRowHeights(true);

    auto* label = new QLabel(QStringLiteral("&Dossier :"), this);
    field_ = new QLineEdit(this);
    // The "&D" of the label becomes a keyboard shortcut that moves the focus to its buddy, the
    // field.
    label->setBuddy(field_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(buttons);

    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid())
            field_->setText(model_->filePath(index));
    });
    connect(field_, &QLineEdit::textChanged, this, [this] { FieldChanged(); });
    // The first click of the pair has already selected the row and put its path in the field, so
    // the state of OK tells whether that folder can be accepted.
    connect(tree_, &QTreeView::doubleClicked, this, [this] {
        if (ok_->isEnabled())
            accept();
    });
    // The tree fills in as folders are read: keep the chosen one in view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] {
        if (tree_->currentIndex().isValid())
            tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QString start = WithoutTrailingSlash(startFolder);
    field_->setText(start);
    SelectInTree(start);
    // An empty start folder leaves the field's text unchanged and emits no textChanged, so OK
    // would stay enabled without this call.
    FieldChanged();
    field_->setFocus();
}

void FolderChooserDialog::FieldChanged() { ok_->setEnabled(IsFolder(field_->text())); }

void FolderChooserDialog::SelectInTree(const QString& folder)
{
    if (!IsFolder(folder))
        return;
    const QModelIndex index = model_->index(folder);
    if (!index.isValid())
        return;
    // Silences the currentChanged handler, so the start text stays in the field as it was given.
    const QSignalBlocker keepField(tree_->selectionModel());
    tree_->setCurrentIndex(index);
    tree_->expand(index);
    tree_->scrollTo(index);
}

QString FolderChooserDialog::ChosenFolder() const { return WithoutTrailingSlash(field_->text()); }

std::optional<QString> FolderChooserDialog::Ask(QWidget* parent, const QString& startFolder)
{
    FolderChooserDialog dialog(parent, startFolder);
    // OK reflects the disk as it was at the last change of the text. A folder removed since then
    // is caught here and gives nullopt, like a cancel.
    if (dialog.exec() != QDialog::Accepted || !IsFolder(dialog.ChosenFolder()))
        return std::nullopt;
    return dialog.ChosenFolder();
}

} // namespace tk
