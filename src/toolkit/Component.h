#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {

class TComponent;

// An event handler bound to an object; called only when assigned.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

// The base of every component: created with an owner, which keeps its
// components in creation order and destroys them (last created first) when
// it is destroyed itself.
class TComponent {
public:
    explicit TComponent(TComponent* Owner, std::string Name = {});
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }

    // Owned components, in creation order.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_[index].get(); }

    // Called once on every owned component, in creation order, when the
    // owning form has been fully constructed (before its OnCreate).
    virtual void Loaded() {}

protected:
    // Destroys every owned component, last created first.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

} // namespace tk
