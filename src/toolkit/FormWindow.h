#pragma once
#include <QWidget>

namespace tk {

class TForm;

// The Qt window behind a TForm: turns the window system's close request
// into TForm::Close, reports each showing, and lets Escape close a modal
// form as a dialog's Escape does.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TForm* form_;
};

} // namespace tk
