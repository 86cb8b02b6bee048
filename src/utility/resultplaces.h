#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "checkdata.h"
#include "utility_export.h"

class EditLog;

// Carries the places of check results from the text they were found in to another. Results are
// copied before they change, as the caller may share them; a result whose places are all gone is
// left out. A result without places stands for every occurrence of its words and is kept as it is.
class UTILITY_EXPORT ResultPlaces
{
public:
    // Moves each place [begin, end] (both ends inclusive); false drops it. Returns the places dropped.
    using Move = std::function<bool(uint32_t& begin, uint32_t& end)>;
    static size_t move(CHECK_DATAS& results, const Move& moved);

    // Results of a check of taken, placed on the text the edits made of it: a place stays only while
    // no edit touched its sentence. Returns the places dropped.
    static size_t follow(CHECK_DATAS& results, const std::u16string& taken, const EditLog& edits);
};
