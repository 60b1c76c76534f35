/* Members one keystroke away from good ones: a digit for a name's first
   letter makes a constant of an array or struct type; bit fields wider
   than their type. */
typedef struct { long a; short b; } Pair;
typedef struct {
    short          0x0105;
    char           5[32];
    Pair           7;
    unsigned long  wide : 100;
    unsigned short wider : 261;
    char           s5[32];
    long           count;
} Slips;
resourceclass Slips 'SLIP';
Slips 1 = { 1, 2, "name", 3 };
