#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// Rows whose previews are one file (the same file name, or names the file
// system takes for one) take turns at it: a row's conversion may start only
// once every earlier row on that file has had its thumbnail added, which
// reads the file at once. So no conversion writes over a preview before the
// thumbnail of the row it belongs to has read it.
class TPreviewTurns {
public:
    // The rows' preview files, in the order of the rows, as they stand on
    // the file system now.
    explicit TPreviewTurns(const std::vector<std::string>& previews);

    // The rows whose turn it is from the start, in order.
    std::vector<std::size_t> First() const;
    // The thumbnail of `row`, whose turn it was, has been added: the rows
    // whose turn comes with that, in order.
    std::vector<std::size_t> Added(std::size_t row);

private:
    bool HasTurn(std::size_t row) const;

    std::vector<std::vector<std::string>> keys_;                       // every name of each row's file
    std::unordered_map<std::string, std::deque<std::size_t>> waiting_; // the rows not added, by name
};
