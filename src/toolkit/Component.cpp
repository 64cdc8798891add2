#include "toolkit/Component.h"

namespace tk {

TComponent::TComponent(TComponent* Owner, std::string Name) : owner_(Owner), name_(std::move(Name))
{
    if (owner_)
        owner_->components_.emplace_back(this);
}

TComponent::~TComponent()
{
    if (owner_) {
        // Destroyed directly, not by its owner: leave the owner's list.
        auto& siblings = owner_->components_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                it->release();
                siblings.erase(it);
                break;
            }
        }
    }
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
    // Last created first, so that a control goes before the container it sits in.
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
    }
}

} // namespace tk
