/* The command tables of cmdheader_cmds.r with flag words declared as one
   long each instead of bit fields. */
#define PLACEMENT   1
#define VIEWING     2
#define LOCKS       5
#define INHERIT     0
#define REQ         1
#define NONE        0
#define E(number, sub, cls, req, name)  { number, (sub) | ((cls) << 8) | ((req) << 16), name }
#define X(number, sub, cls, req, name)  { number, sub, (cls) | ((req) << 8), name }

typedef struct __cmdentry__
    {
    unsigned long   number;
    unsigned long   flags;
    char            name[];
    } CmdTable[];

resourceclass CmdTable 'CmdT';

typedef struct __extcommandentry__
    {
    unsigned long   number;
    long            subTable;
    unsigned long   flags;
    char            name[];
    } ExtCmdTable[];

resourceclass ExtCmdTable 'CmdX';

CmdTable 1 =
{
    E(1, 2, PLACEMENT, NONE, "place"),
    E(2, 3, VIEWING, REQ, "view"),
    E(0x80, 0, 28, NONE, "Quit"),
    E(4, 0, INHERIT, NONE, "Zero"),
};

CmdTable 2 =
{
    E(2, 0, INHERIT, NONE, "line"),
    E(3, 0, INHERIT, NONE, "arc"),
    E(0x7F, 0, 40, NONE, "circle"),
};

CmdTable 3 =
{
    E(1, 4, INHERIT, NONE, "zoom"),
    E(2, 0, 27, NONE, "pan"),
};

CmdTable 4 =
{
    E(1, 5, INHERIT, REQ, "in"),
    E(2, 0, INHERIT, NONE, "out"),
};

CmdTable 5 = { E(3, 6, INHERIT, NONE, "fast") };
CmdTable 6 = { E(3, 0, INHERIT, NONE, "deepest") };

ExtCmdTable 20 =
{
    X(1, 21, PLACEMENT, NONE, "ext"),
    X(2, 22, LOCKS, REQ, "extreq"),
};
ExtCmdTable 21 = { X(5, 0, INHERIT, NONE, "one") };
ExtCmdTable 22 = { X(6, 0, 63, NONE, "two") };
