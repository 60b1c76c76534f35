/* The settings of a small drawing tool: flags in bit fields, view limits,
   a version constant written into every record, and a list of recent
   file names of any length. */
typedef struct {
    short          0x0105;            /* layout version of the record */
    unsigned short snapOn      : 1,
                   gridOn      : 1,
                   units       : 2,   /* 0 mm, 1 cm, 2 m, 3 inch */
                   precision   : 4,
                   reserved    : 8;
    double         gridSpacing;
    double         viewLimits[4];     /* x and y minimum, x and y maximum */
    char           workspace[32];
    long           recentCount;
    char           recent[];          /* names separated by '|' */
} Settings;

resourceclass Settings 'Sett';

#pragma alias "defaults"
Settings 1 =
{
    1, 1, 0, 3, 0,
    10.0,
    { -1000.0, -1000.0, 1000.0, 1000.0 },
    "default",
    2,
    "plan.dgn|section.dgn"
};

Settings 2 =
{
    0, 1, 3, 2, 0,
    0.25,
    { 0, 0, 120.0, 80.0 },
    "imperial",
    0,
    ""
};
