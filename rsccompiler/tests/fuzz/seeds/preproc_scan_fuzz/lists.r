#include "h.h"
typedef struct { long id; char text[]; } Msg;
resourceclass Msg 'MsgL';
Msg 1 = { 1, "one" "two" }, 2 = { 0x20, 'ab' };
  #  if H
Msg 3 = { 3 <<= 1, "three" };
#endif
