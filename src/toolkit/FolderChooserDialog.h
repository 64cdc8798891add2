#pragma once
#include <optional>

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tk {

// The folder edit's browse dialog: the folder tree from "/", every entry
// shown (dot-folders too), and a field with the chosen folder that the user
// may also type into. Unlike Qt's own file dialog it keeps no history: it
// writes no file at all.
class FolderChooserDialog : public QDialog {
public:
    FolderChooserDialog(QWidget* parent, const QString& startFolder);

    // The folder of the field, once the dialog was accepted.
    QString ChosenFolder() const;

    // Shows the dialog modally at `startFolder`; nullopt when cancelled.
    static std::optional<QString> Ask(QWidget* parent, const QString& startFolder);

private:
    void FieldChanged();
    void SelectInTree(const QString& folder);

    QFileSystemModel* model_;
    QTreeView* tree_;
    QLineEdit* field_;
    QPushButton* ok_;
};

} // namespace tk
