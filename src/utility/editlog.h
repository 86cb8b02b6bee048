#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "utility_export.h"

// The edits made to a text since it was taken, as the editor reported them (a position, the units
// removed there and the units put in), in the order they were made. It tells where a span of the
// text as taken stands now, and whether any edit touched it: a guess from comparing two texts
// cannot tell typed words from equal words that were there.
class UTILITY_EXPORT EditLog
{
public:
    void clear() { edits.clear(); }
    bool empty() const { return edits.empty(); }
    void record(size_t position, size_t removed, size_t added);

    // Moves the span [start, stop] of the text as taken to where it stands now (stop may be the
    // text's size, past its last unit). False, leaving the span as it was, when an edit touched it:
    // put text in anywhere from start to stop, or removed any of it or the unit right before it.
    bool follow(size_t& start, size_t& stop) const;
    // Where the text changed, in the text as it stands now: [first, last] around what was put in,
    // or the point where text was removed. In text order, without overlap.
    std::vector<std::pair<size_t, size_t>> changedRegions() const;

private:
    struct Edit
    {
        size_t position = 0;
        size_t removed = 0;
        size_t added = 0;
    };
    std::vector<Edit> edits;
};
