#pragma once
#include <functional>

#include <QFrame>
#include <QGroupBox>

namespace tk {

// A container widget that asks its owner to lay out the docked children
// each time it is resized.
template <class Base>
class Aligning : public Base {
public:
    Aligning(QWidget* parent, std::function<void()> onResize) : Base(parent), onResize_(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Base::resizeEvent(event);
        if (onResize_)
            onResize_();
    }

private:
    std::function<void()> onResize_;
};

using AlignContainer = Aligning<QFrame>;
using AlignGroupBox = Aligning<QGroupBox>;

} // namespace tk
