#pragma once

#include <functional>
#include <optional>

#include "../wintypes.h"

typedef struct _AtspiAccessible AtspiAccessible;

// Questions put straight to a program over its connection, each with a short time-out of its own,
// so that a program that stalls holds the bus thread for a moment only, and an answer that does not
// come in time is told apart from one that says the object or its program is gone. The bus
// library's own calls cannot tell the two apart. All of these run on the bus thread.
namespace atspi_detail {

enum class Reply
{
    Answered,
    Refused,    // answered with an error that says nothing about the object
    NoAnswer,   // not in time
    Gone        // the object or its program is gone for certain
};

// The object's states; *defunct when it is no longer there.
Reply askState(AtspiAccessible* accessible, int timeoutMs, bool* defunct);
// The same, answered later on the bus thread; nobody waits.
void askStateLater(AtspiAccessible* accessible, int timeoutMs, std::function<void(Reply, bool defunct)> answered);
// The object's extents in screen coordinates.
Reply askExtents(AtspiAccessible* accessible, int timeoutMs, RECT* rect);
// Whether the object's program has left the bus, asked of the bus daemon, which always answers.
bool programLeft(AtspiAccessible* accessible);

} // namespace atspi_detail
