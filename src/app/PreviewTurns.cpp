/*
 * Keeps one queue of row numbers per file name, filled in row order, and gives a row its turn when
 * it heads the queue of each of its names. For the previews a, b, a, rows 0 and 1 start at once,
 * and row 2 follows Added(0).
 */
#include "app/PreviewTurns.h"

#include <algorithm>

#include "conversion/PathClaims.h"

TPreviewTurns::TPreviewTurns(const std::vector<std::string>& previews)
{
    keys_.reserve(previews.size());
    for (std::size_t row = 0; row < previews.size(); ++row) {
        keys_.push_back(TPathClaims::KeysOf({previews[row]}));
        for (const std::string& key : keys_.back())
            waiting_[key].push_back(row);
    }
}

bool TPreviewTurns::HasTurn(std::size_t row) const
{
    return std::ranges::all_of(keys_[row], [&](const std::string& key) { return waiting_.at(key).front() == row; });
}

std::vector<std::size_t> TPreviewTurns::First() const
{
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < keys_.size(); ++row)
        if (HasTurn(row))
            rows.push_back(row);
    return rows;
}

std::vector<std::size_t> TPreviewTurns::Added(std::size_t row)
{
    std::vector<std::size_t> next;
    for (const std::string& key : keys_[row]) {
        std::deque<std::size_t>& rows = waiting_.at(key);
        // The pop removes `row` itself only because, having its turn, it heads these queues.
        rows.pop_front();
        if (!rows.empty() && HasTurn(rows.front()))
            next.push_back(rows.front());
    }
    std::ranges::sort(next);
    const auto [first, last] = std::ranges::unique(next);
    next.erase(first, last);
    return next;
}
