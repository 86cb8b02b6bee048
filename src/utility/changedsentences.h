#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "checkdata.h"
#include "utility_export.h"

class EditLog;

// The sentences of a text that edits changed, put together to be checked again, and the way back
// from places in that check to the text they were taken from.
class UTILITY_EXPORT ChangedSentences
{
public:
    ChangedSentences() = default;
    // text is the text as the edits left it.
    ChangedSentences(const std::u16string& text, const EditLog& edits);

    // The sentences, each on its own line; empty when nothing is left to check.
    const std::u16string& text() const { return joined; }
    // Moves the places of a check of text() back to the text the sentences stand in; a place that
    // reaches out of its sentence is dropped. Returns the places dropped.
    size_t placeBack(CHECK_DATAS& results) const;

private:
    struct Piece
    {
        size_t inJoined = 0;
        size_t inText = 0;
        size_t length = 0;
    };
    std::u16string joined;
    std::vector<Piece> pieces;
};
