#include "editlog.h"

#include <algorithm>

void EditLog::record(size_t position, size_t removed, size_t added)
{
    if (removed == 0 && added == 0)
        return;
    edits.push_back({position, removed, added});
}

bool EditLog::follow(size_t& start, size_t& stop) const
{
    size_t first = start;
    size_t last = stop;
    for (const Edit& edit : edits) {
        if (edit.position > last)
            continue;
        if (edit.position + edit.removed >= first)
            return false;
        // Wholly before the span: it only moves.
        first = first - edit.removed + edit.added;
        last = last - edit.removed + edit.added;
    }
    start = first;
    stop = last;
    return true;
}

std::vector<std::pair<size_t, size_t>> EditLog::changedRegions() const
{
    std::vector<std::pair<size_t, size_t>> regions;
    for (const Edit& edit : edits) {
        const size_t editEnd = edit.position + edit.removed;
        std::pair<size_t, size_t> changed{edit.position, edit.position + edit.added};
        std::vector<std::pair<size_t, size_t>> moved;
        for (auto [first, last] : regions) {
            if (editEnd < first) {
                moved.emplace_back(first - edit.removed + edit.added, last - edit.removed + edit.added);
            } else if (edit.position > last) {
                moved.emplace_back(first, last);
            } else {
                // Reached by this edit: the two make one changed region.
                const size_t tail = last >= editEnd ? last - edit.removed + edit.added : changed.second;
                changed = {std::min(first, changed.first), std::max(tail, changed.second)};
            }
        }
        moved.push_back(changed);
        std::sort(moved.begin(), moved.end());
        regions.clear();
        for (const auto& region : moved) {
            if (!regions.empty() && region.first <= regions.back().second)
                regions.back().second = std::max(regions.back().second, region.second);
            else
                regions.push_back(region);
        }
    }
    return regions;
}
