#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace tk {

// The dialog of TSelectDirectory: the places of the machine ("Roots": the
// home folder, the Pictures folder, the mounted volumes, the whole file
// system; see FolderPlaces), the folder tree of the place chosen, hidden
// folders left out ("Tree"), and the field of the folder ("Folder"). Those
// object names let the parts be found and driven as a user would.
class DirectoryDialog : public QDialog {
public:
    DirectoryDialog(QWidget* parent, const QString& title, const QString& initialDir, bool allowCreate);

    // The folder confirmed, once the dialog has been accepted.
    QString Chosen() const { return chosen_; }

    // What "OK" does: accepts an existing folder, offers to create a missing
    // one, and otherwise keeps the dialog open.
    void Confirm();

private:
    void ShowRoot(const QString& root);
    void TreeFolderChanged();
    QString TypedFolder() const;

    bool allowCreate_;
    QComboBox* roots_;
    QTreeView* tree_;
    QFileSystemModel* model_;
    QLineEdit* folder_;
    QString chosen_;
};

} // namespace tk
