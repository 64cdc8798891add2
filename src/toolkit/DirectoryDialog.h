#pragma once
#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace tk {

// The dialog of TSelectDirectory. Its parts carry object names ("Roots",
// "Tree", "Folder") so that they can be found and driven as a user would.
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
