#ifdef A
  #define B \
 2
#endif
B 09 0x 1e "open
