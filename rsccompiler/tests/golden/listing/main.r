/* A small resource description: messages of a tool. */
#include "inc/defs.h"
#include "inc/defs.h"

#define MSG(id, text)  { id, text }
#define BASE 100

typedef struct {
    long id;
    char text[32];
} Message;

typedef struct {
    Message first, second;
    long shifted, chars, mask;
} Messages;

resourceclass Messages 'MsgL';

Messages BASE + 1 =
{
    MSG(BASE + 1, "Started "
                  "at once"),
#if VERSION >= 2
    MSG(BASE + 2, "Newer"),
#else
    MSG(BASE + 2, "Older"),
#endif
    1 << 2, 'ab', 0x1fUL   // trailing comment
};
