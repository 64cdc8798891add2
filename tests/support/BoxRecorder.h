#pragma once
#include <vector>

#include <QString>

#include "toolkit/MessageBox.h"

namespace testing_support {

// Records the program's message boxes instead of showing them, for as long
// as it lives.
class BoxRecorder {
public:
    struct Box {
        tk::TMsgIcon icon;
        QString title;
        QString text;
    };

    BoxRecorder()
    {
        previous_ = tk::SetMessagePresenter([this](tk::TMsgIcon icon, const QString& title, const QString& text) {
            boxes.push_back({icon, title, text});
            if (onBox)
                onBox();
        });
    }
    ~BoxRecorder() { tk::SetMessagePresenter(previous_); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<Box> boxes;
    // Runs after each recorded box, while the box would still be up.
    std::function<void()> onBox;

private:
    tk::TMessagePresenter previous_;
};

} // namespace testing_support
