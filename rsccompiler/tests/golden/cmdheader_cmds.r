/* Command tables of a small drawing tool, as an application declares them. */
#define PLACEMENT   1
#define VIEWING     2
#define LOCKS       5
#define INHERIT     0
#define REQ         1
#define NONE        0

typedef struct __cmdentry__
    {
    unsigned long   number;
    unsigned int    subTable : 8;
    unsigned int    cmdClass : 6;
    unsigned int    0 : 2;
    unsigned int    req : 1;
    unsigned int    0 : 15;
    char            name[];
    } CmdTable[];

resourceclass CmdTable 'CmdT';

typedef struct __extcommandentry__
    {
    unsigned long   number;
    long            subTable;
    unsigned int    cmdClass : 6;
    unsigned int    0 : 2;
    unsigned int    req : 1;
    unsigned int    0 : 23;
    char            name[];
    } ExtCmdTable[];

resourceclass ExtCmdTable 'CmdX';

CmdTable 1 =
{
    { 1, 2, PLACEMENT, NONE, "place" },
    { 2, 3, VIEWING, REQ, "view" },
    { 0x80, 0, 28, NONE, "Quit" },
    { 4, 0, INHERIT, NONE, "Zero" },
};

CmdTable 2 =
{
    { 2, 0, INHERIT, NONE, "line" },
    { 3, 0, INHERIT, NONE, "arc" },
    { 0x7F, 0, 40, NONE, "circle" },
};

CmdTable 3 =
{
    { 1, 4, INHERIT, NONE, "zoom" },
    { 2, 0, 27, NONE, "pan" },
};

CmdTable 4 =
{
    { 1, 5, INHERIT, REQ, "in" },
    { 2, 0, INHERIT, NONE, "out" },
};

CmdTable 5 = { { 3, 6, INHERIT, NONE, "fast" } };
CmdTable 6 = { { 3, 0, INHERIT, NONE, "deepest" } };

ExtCmdTable 20 =
{
    { 1, 21, PLACEMENT, NONE, "ext" },
    { 2, 22, LOCKS, REQ, "extreq" },
};
ExtCmdTable 21 = { { 5, 0, INHERIT, NONE, "one" } };
ExtCmdTable 22 = { { 6, 0, 63, NONE, "two" } };
