#pragma once

#include <cstddef>
#include <string>

#include "utility_export.h"

// The sentence a place stands in: from just after the sentence end before it to the sentence end
// after it (。！？； or a line end). A result is only as good as the sentence it was found in, so a
// place is trusted after edits only while its sentence is unchanged.
struct UTILITY_EXPORT SentenceSpan
{
    size_t start = 0;   // first unit of the sentence
    size_t stop = 0;    // its closing sentence end, or the text's size when it has none

    // The sentences around the units [from, to) of text, as one span; a place that reaches over a
    // sentence end takes in both sentences.
    static SentenceSpan around(const std::u16string& text, size_t from, size_t to);
    static bool isSentenceEnd(char16_t unit);

    // The units of the span, its closing sentence end included.
    size_t end(size_t textSize) const { return stop < textSize ? stop + 1 : textSize; }
};
