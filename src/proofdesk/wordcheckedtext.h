#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "comvariant.h"

// The text taken from a document for one check, sentence by sentence, each sentence held by a range
// of the word processor's own. The ranges follow every edit made while the check runs, so a result
// is placed only where the sentence it was made for still reads as it was sent: an edit anywhere in
// that sentence, or right before it, leaves its results for a second look. Sentences end after
// 。！？； or at a line end.
class WordCheckedText
{
public:
    // Adds the stretch of document that starts at start and reads text; stretches join in the order
    // added into the text sent. Raises _com_error.
    void add(IDispatch* document, LONG start, const std::u16string& text);

    const std::u16string& text() const { return joined; }
    bool empty() const { return sentences.empty(); }

    // Looks at every sentence once: whether it still reads as sent. Raises _com_error.
    void survey();
    // Where [begin, end) of the text stands in the document now (per the last survey), or -1 when
    // an edit touched a sentence it lies in; those sentences are added to touched.
    LONG placeOf(size_t begin, size_t end, std::set<size_t>& touched) const;
    // The stretches of the document the touched sentences take now, each widened to whole
    // sentences of the current text within `within`, joined where they meet. Raises _com_error.
    std::vector<std::pair<LONG, LONG>> stretchesOf(const std::set<size_t>& touched, IDispatch* within) const;

    // [start, end) of each sentence of text.
    static std::vector<std::pair<size_t, size_t>> sentenceSpans(const std::u16string& text);

private:
    struct Sentence
    {
        IDispatchPtr range;      // the sentence with the character before it (its sentence end)
        std::u16string held;     // what that range read when the text was taken
        size_t offset = 0;       // where the sentence starts in the text sent
        size_t length = 0;
        LONG lead = 0;           // characters of the range before the sentence
        bool atStart = false;    // at the document's start: nothing may come before it
        LONG now = -1;           // where it starts now, -1 when touched (by the last survey)
    };
    std::vector<Sentence> sentences;
    std::u16string joined;
};
