typedef struct { long id; char text[]; } Msg;
typedef struct { long count; Msg list[]; } MsgList;
typedef struct { unsigned short a:4, b:4, c:8; double d; char name[8]; short 7; } Settings;
typedef struct __extattrlist__ { long n; long v[]; } ExtAttr;
resourceclass MsgList 'MsgL' ascending 2 1, Settings 'Sett' extendedAttributes, ExtAttr 'xAtL';
#pragma alias "main"
MsgList 1 = { 2, { {1, "one"}, {2, "two"} } };
Settings 2 = { 1, 2, 3, 1.5e3, "name" } extendedAttributes { 1, { 7 } };
#pragma Ident "Fuzz seed"
#pragma Version 12
