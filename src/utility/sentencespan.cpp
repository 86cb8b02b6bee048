#include "sentencespan.h"

#include <algorithm>

bool SentenceSpan::isSentenceEnd(char16_t unit)
{
    switch (unit) {
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'\n':
    case u'\r':
    case u'\u2029':   // a paragraph end as the editors hand it over
        return true;
    default:
        return false;
    }
}

SentenceSpan SentenceSpan::around(const std::u16string& text, size_t from, size_t to)
{
    from = std::min(from, text.size());
    to = std::clamp(to, from, text.size());
    SentenceSpan span;
    span.start = from;
    while (span.start > 0 && !isSentenceEnd(text[span.start - 1]))
        --span.start;
    // A place that is itself a sentence end (a doubled 。) closes its own sentence.
    span.stop = to > from ? to - 1 : to;
    while (span.stop < text.size() && !isSentenceEnd(text[span.stop]))
        ++span.stop;
    return span;
}
