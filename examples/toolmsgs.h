/* Message numbers and layouts shared by the tool's resource descriptions. */
#ifndef TOOLMSGS_H
#define TOOLMSGS_H

#define MSGLIST_MAIN    1
#define MSGLIST_ERRORS  2

#define MSG_BASE        1000
#define MSG(n, text)    { MSG_BASE + (n), text }

typedef struct {
    long number;
    char text[];
} Message;

typedef struct {
    Message messages[];
} MessageList;

#endif
