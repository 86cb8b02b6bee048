#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace korrelo_service {

// The rest of a reply's body, made a piece at a time as the client takes it instead of all at
// once on a worker: a large download then holds neither a worker nor its whole size in memory,
// however slowly its client reads.
class ReplyTail
{
public:
    // Writes the n bytes of the body that start at offset into out.
    using Fill = std::function<void(uint64_t offset, char* out, size_t n)>;

    ReplyTail() = default;
    // size: the bytes to send; closeAfter: the connection ends after them (a reply cut short).
    ReplyTail(Fill fill, uint64_t size, bool closeAfter);

    bool pending() const { return offset < size; }
    bool closesAfter() const { return closing; }
    // Appends the next piece, at most piece bytes, to out.
    void next(std::string& out, size_t piece);

    // Where the reply being written on this thread may leave its tail; null when replies are
    // written whole here.
    static ReplyTail* taker();

    // Lets the replies written on this thread, while it lives, leave their tail in tail.
    class Taking
    {
    public:
        explicit Taking(ReplyTail& tail);
        ~Taking();
        Taking(const Taking&) = delete;
        Taking& operator=(const Taking&) = delete;
    };

private:
    Fill fill;
    uint64_t offset = 0;
    uint64_t size = 0;
    bool closing = false;
};

} // namespace korrelo_service
