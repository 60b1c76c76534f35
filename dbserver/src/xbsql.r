/* xbsql.rsc: the texts of the database server's error numbers, string list 1
 * beside the module.  The list is in the string-list resource form: one
 * information word per member (the error number), then each member's
 * information words and its text. */

typedef struct {
    long info[];
    char text[];
} StrListMember;

typedef struct {
    long infoPerMember;
    StrListMember members[];
} StrList;

resourceclass StrList 'strL';

StrList 1 =
{
    1,
    {
    {{2001}, "The table does not exist"},
    {{2002}, "The column does not exist"},
    {{2003}, "Syntax error in the SQL statement"},
    {{2004}, "An expression has no type"},
    {{2005}, "The value does not fit the column"},
    {{2006}, "The field type is not supported"},
    {{2007}, "The request cannot be carried out"},
    {{2008}, "The columns of the cursor cannot be described"},
    {{2009}, "The table already exists"},
    {{2010}, "The number of values does not match the columns"},
    {{2011}, "The database catalog cannot be opened"},
    {{2012}, "The date is not valid"},
    {{2013}, "The table is read-only"},
    }
};
