#include "replytail.h"

#include <algorithm>

namespace korrelo_service {

namespace {

thread_local ReplyTail* currentTaker = nullptr;

} // namespace

ReplyTail::ReplyTail(Fill f, uint64_t bytes, bool closeAfter)
    : fill(std::move(f))
    , size(bytes)
    , closing(closeAfter)
{
}

void ReplyTail::next(std::string& out, size_t piece)
{
    const size_t n = static_cast<size_t>(std::min<uint64_t>(piece, size - offset));
    const size_t at = out.size();
    out.resize(at + n);
    fill(offset, out.data() + at, n);
    offset += n;
}

ReplyTail* ReplyTail::taker()
{
    return currentTaker;
}

ReplyTail::Taking::Taking(ReplyTail& tail)
{
    currentTaker = &tail;
}

ReplyTail::Taking::~Taking()
{
    currentTaker = nullptr;
}

} // namespace korrelo_service
