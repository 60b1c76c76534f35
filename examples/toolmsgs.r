/* The messages of a small drawing tool: one list of prompts, one of errors. */
#include "toolmsgs.h"

resourceclass MessageList 'MsgL';

#if defined(TOOL_VERBOSE)
#define DETAIL(text)    text " (see the log for details)"
#else
#define DETAIL(text)    text
#endif

#pragma alias "prompts"
MessageList MSGLIST_MAIN =
{
    {
    MSG(1, "Identify first point"),
    MSG(2, "Identify next point or reset to finish"),
    MSG(3, "Accept the placement, "
           "or reset to move the element again"),
    }
};

MessageList MSGLIST_ERRORS =
{
    {
    MSG(10, DETAIL("The design file is read-only")),
    MSG(11, DETAIL("No element was found at the point")),
    MSG(12, "Too many points: at most 101 are allowed"),
    }
};
