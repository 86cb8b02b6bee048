#include "wordcheckedtext.h"

#include <algorithm>

#include "sentencespan.h"
#include "wordobjects.h"

namespace {
bool endsSentence(char16_t c)
{
    // A manual line break of the word processor's ends a line too.
    return SentenceSpan::isSentenceEnd(c) || c == u'\v' || c == u'\x2028';
}

LONG numberOf(IDispatch* object, DISPID member)
{
    return getProperty(object, member).toLong();
}
}

std::vector<std::pair<size_t, size_t>> WordCheckedText::sentenceSpans(const std::u16string& text)
{
    std::vector<std::pair<size_t, size_t>> spans;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (endsSentence(text[i])) {
            spans.emplace_back(start, i + 1);
            start = i + 1;
        }
    }
    if (start < text.size())
        spans.emplace_back(start, text.size());
    return spans;
}

void WordCheckedText::add(IDispatch* document, LONG start, const std::u16string& text)
{
    for (const auto& [from, to] : sentenceSpans(text)) {
        Sentence sentence;
        sentence.offset = joined.size() + from;
        sentence.length = to - from;
        const LONG begin = start + LONG(from);
        sentence.atStart = begin == 0;
        sentence.lead = sentence.atStart ? 0 : 1;
        // The character before the sentence is held too: text put in right at the sentence's start,
        // or its sentence end taken away, changes what the range reads.
        sentence.range =
            callMethod(document, word::Document::Range, {int(begin - sentence.lead), int(begin + LONG(sentence.length))})
                .toDispatch();
        sentence.held = getProperty(sentence.range, word::Range::Text).toString().toStdU16String();
        sentence.now = begin;
        sentences.push_back(std::move(sentence));
    }
    joined += text;
}

void WordCheckedText::survey()
{
    for (Sentence& sentence : sentences) {
        const LONG start = numberOf(sentence.range, word::Range::Start);
        const bool intact = (!sentence.atStart || start == 0)
                            && getProperty(sentence.range, word::Range::Text).toString().toStdU16String() == sentence.held;
        sentence.now = intact ? start + sentence.lead : -1;
    }
}

LONG WordCheckedText::placeOf(size_t begin, size_t end, std::set<size_t>& touched) const
{
    // The sentences [begin, end) lies in, first to last.
    auto first = std::upper_bound(sentences.begin(), sentences.end(), begin,
                                  [](size_t at, const Sentence& s) { return at < s.offset; });
    if (first == sentences.begin())
        return -1;
    --first;
    LONG place = -1;
    bool intact = true;
    for (auto it = first; it != sentences.end() && it->offset < std::max(end, begin + 1); ++it) {
        if (it->now < 0) {
            touched.insert(size_t(it - sentences.begin()));
            intact = false;
        }
    }
    if (intact)
        place = first->now + LONG(begin - first->offset);
    return place;
}

std::vector<std::pair<LONG, LONG>> WordCheckedText::stretchesOf(const std::set<size_t>& touched, IDispatch* within) const
{
    std::vector<std::pair<LONG, LONG>> stretches;
    if (touched.empty() || !within)
        return stretches;
    const LONG base = numberOf(within, word::Range::Start);
    const std::u16string now = getProperty(within, word::Range::Text).toString().toStdU16String();
    const std::vector<std::pair<size_t, size_t>> spans = sentenceSpans(now);
    for (size_t index : touched) {
        if (index >= sentences.size())
            continue;
        const Sentence& sentence = sentences[index];
        LONG start = numberOf(sentence.range, word::Range::Start) + sentence.lead - base;
        LONG end = numberOf(sentence.range, word::Range::End) - base;
        start = std::clamp(start, LONG(0), LONG(now.size()));
        end = std::clamp(end, start, LONG(now.size()));
        // Whole sentences of the text as it reads now: an edit may have joined or split them.
        for (const auto& [from, to] : spans) {
            if (LONG(to) > start && LONG(from) <= start)
                start = LONG(from);
            if (LONG(from) < end && LONG(to) >= end)
                end = LONG(to);
        }
        if (end > start)
            stretches.emplace_back(base + start, base + end);
    }
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<LONG, LONG>> joinedStretches;
    for (const auto& stretch : stretches) {
        if (!joinedStretches.empty() && stretch.first <= joinedStretches.back().second)
            joinedStretches.back().second = std::max(joinedStretches.back().second, stretch.second);
        else
            joinedStretches.push_back(stretch);
    }
    return joinedStretches;
}
