/* The command tables of a small drawing tool: a main table whose entries
   lead to sub-tables, with extended attributes on the place commands. */
#pragma Ident "Drawing tool commands"
#pragma Version 0x0210

#define CMD_PLACE       1
#define CMD_MODIFY      2
#define CMD_DELETE      3
#define TABLE_MAIN      1
#define TABLE_PLACE     2
#define TABLE_MODIFY    3
#define NO_SUBTABLE     0

typedef struct {
    long          number;
    long          subTable;      /* table id, or NO_SUBTABLE */
    unsigned long options;
    char          name[16];
} CommandEntry;

typedef struct {
    long          count;
    CommandEntry  entries[];
} CommandTable;

/* Extended attributes: key and value pairs attached to a resource. */
typedef struct __extattrlist__ {
    long count;
    struct {
        long key;
        long value;
    } pairs[];
} ExtAttrList;

resourceclass CommandTable 'CmdT' extendedAttributes,
              ExtAttrList  'xAtL';

#pragma alias "main"
CommandTable TABLE_MAIN =
{
    3,
    {
        { CMD_PLACE,  TABLE_PLACE,  0x0001, "place"  },
        { CMD_MODIFY, TABLE_MODIFY, 0x0003, "modify" },
        { CMD_DELETE, NO_SUBTABLE,  0x0000, "delete" },
    }
};

CommandTable TABLE_PLACE =
{
    3,
    {
        { 10, NO_SUBTABLE, 0, "line"   },
        { 11, NO_SUBTABLE, 0, "arc"    },
        { 12, NO_SUBTABLE, 0, "circle" },
    }
} extendedAttributes { 2, { { 1, 100 }, { 2, 'snap' } } },

TABLE_MODIFY =
{
    2,
    {
        { 20, NO_SUBTABLE, 0x10, "move"  },
        { 21, NO_SUBTABLE, 0x10, "scale" },
    }
};
