#pragma once
#include <string>
#include <vector>

#include <QWidget>

namespace tk {

class TForm;

// The Qt window behind a TForm: turns the window system's close request
// into TForm::Close, reports each showing, turns drags of local files into
// the form's drag events, and lets Escape close a modal form as a dialog's
// Escape does.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool FormAccepts(const std::vector<std::string>& paths);

    TForm* form_;
};

} // namespace tk
