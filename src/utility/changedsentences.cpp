#include "changedsentences.h"

#include <algorithm>

#include "editlog.h"
#include "resultplaces.h"
#include "sentencespan.h"

ChangedSentences::ChangedSentences(const std::u16string& text, const EditLog& edits)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (const auto& [first, last] : edits.changedRegions()) {
        // The unit at last is taken in: text put in at a sentence's start changes that sentence.
        const SentenceSpan sentence = SentenceSpan::around(text, first, last + 1);
        const size_t start = sentence.start;
        const size_t end = sentence.end(text.size());
        if (!spans.empty() && start < spans.back().second)
            spans.back().second = std::max(spans.back().second, end);
        else
            spans.emplace_back(start, end);
    }
    for (const auto& [start, end] : spans) {
        std::u16string sentence = text.substr(start, end - start);
        // Blank what is left of a sentence removed: nothing to check there.
        if (std::all_of(sentence.begin(), sentence.end(), [](char16_t unit) {
                return unit == u' ' || unit == u'\t' || unit == u'\u3000' || SentenceSpan::isSentenceEnd(unit);
            }))
            continue;
        pieces.push_back({joined.size(), start, sentence.size()});
        joined += sentence;
        if (joined.back() != u'\n')
            joined += u'\n';
    }
}

size_t ChangedSentences::placeBack(CHECK_DATAS& results) const
{
    return ResultPlaces::move(results, [this](uint32_t& begin, uint32_t& end) {
        for (const Piece& piece : pieces) {
            if (begin < piece.inJoined || end >= piece.inJoined + piece.length)
                continue;
            begin = uint32_t(begin - piece.inJoined + piece.inText);
            end = uint32_t(end - piece.inJoined + piece.inText);
            return true;
        }
        return false;
    });
}
