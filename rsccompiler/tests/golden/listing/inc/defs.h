#define VERSION 2
  #define FLAG_ON (1)
typedef long Flags[FLAG_ON];
