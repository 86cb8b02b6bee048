#include "resultplaces.h"

#include <memory>

#include "editlog.h"
#include "sentencespan.h"

size_t ResultPlaces::move(CHECK_DATAS& results, const Move& moved)
{
    size_t dropped = 0;
    CHECK_DATAS kept;
    kept.reserve(results.size());
    for (const std::shared_ptr<CheckData>& data : results) {
        if (!data || data->pos.empty()) {
            kept.push_back(data);
            continue;
        }
        auto copy = std::make_shared<CheckData>(*data);
        copy->pos.clear();
        // Worked out from the places on first use: the old ones point into the other text.
        copy->diffPos.clear();
        copy->diffStr.clear();
        for (_CHECK_DATA_POS_ place : data->pos) {
            if (place.begin <= place.end && moved(place.begin, place.end))
                copy->pos.push_back(place);
            else
                ++dropped;
        }
        if (!copy->pos.empty())
            kept.push_back(copy);
    }
    results.swap(kept);
    return dropped;
}

size_t ResultPlaces::follow(CHECK_DATAS& results, const std::u16string& taken, const EditLog& edits)
{
    return move(results, [&](uint32_t& begin, uint32_t& end) {
        if (end >= taken.size())
            return false;
        const SentenceSpan sentence = SentenceSpan::around(taken, begin, size_t(end) + 1);
        size_t start = sentence.start;
        size_t stop = sentence.stop;
        if (!edits.follow(start, stop))
            return false;
        const size_t shift = start - sentence.start;   // unsigned: wraps back for a move to the left
        begin = uint32_t(begin + shift);
        end = uint32_t(end + shift);
        return true;
    });
}
