#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tk {

// A sequence read by position in constant time, from which items can be
// taken one at a time anywhere at the cost of the distance from the
// previous place an item was taken: the places left by the items taken
// form one gap, which moves to each new place by shifting only the items
// in between. Taking every other item from the top to the bottom, or every
// item from either end, costs one pass over the sequence, where a vector
// or a deque would shift the whole rest after every item.
//
// Adding at the end closes the gap first (one pass over the items after
// it, once after a run of taking), and gives back the memory of the items
// taken when they were most of them.
template <class T>
class GapList {
public:
    std::size_t size() const { return items_.size() - gapSize_; }

    const T& operator[](std::size_t index) const { return items_[Place(index)]; }
    T& operator[](std::size_t index) { return items_[Place(index)]; }

    void push_back(T item)
    {
        CloseGap();
        items_.push_back(std::move(item));
    }

    // Removes the item at `index` (which must be below size()) and hands it back.
    T take(std::size_t index)
    {
        T item = std::move(items_[Place(index)]);
        if (gapSize_ == 0) {
            gapAt_ = index;
        } else if (index >= gapAt_) {
            // The items between the gap and the one taken move down over the gap.
            const auto first = items_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gapSize_);
            const auto last = items_.begin() + static_cast<std::ptrdiff_t>(index + gapSize_);
            std::move(first, last, items_.begin() + static_cast<std::ptrdiff_t>(gapAt_));
            gapAt_ = index;
        } else {
            // The items between the one taken and the gap move up over the gap.
            const auto first = items_.begin() + static_cast<std::ptrdiff_t>(index + 1);
            const auto last = items_.begin() + static_cast<std::ptrdiff_t>(gapAt_);
            std::move_backward(first, last, items_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gapSize_));
            gapAt_ = index;
        }
        ++gapSize_;
        if (gapSize_ == items_.size()) {
            items_ = std::vector<T>(); // its memory too
            gapAt_ = gapSize_ = 0;
        }
        return item;
    }

private:
    std::size_t Place(std::size_t index) const { return index < gapAt_ ? index : index + gapSize_; }

    void CloseGap()
    {
        if (gapSize_ == 0)
            return;
        const auto after = items_.begin() + static_cast<std::ptrdiff_t>(gapAt_ + gapSize_);
        std::move(after, items_.end(), items_.begin() + static_cast<std::ptrdiff_t>(gapAt_));
        items_.erase(items_.end() - static_cast<std::ptrdiff_t>(gapSize_), items_.end());
        gapAt_ = gapSize_ = 0;
        if (items_.size() < items_.capacity() / 4)
            items_.shrink_to_fit(); // most of the items have gone
    }

    std::vector<T> items_; // the items, with the gap's places among them
    std::size_t gapAt_ = 0;
    std::size_t gapSize_ = 0;
};

} // namespace tk
