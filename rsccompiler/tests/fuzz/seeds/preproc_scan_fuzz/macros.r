#define CAT(a,b) a##b
#define F(x, y) (x + y)
#define X X+1
#if defined(F) && X == 1 || 'ab' > 0x10UL
CAT(na, me) F(1, "s" "t") 1.5e3 'c' <<= -> ...
#elif 0
#else
#endif
#include "h.h"
#line 20 "other.r"
/* c */ // d
#undef F
