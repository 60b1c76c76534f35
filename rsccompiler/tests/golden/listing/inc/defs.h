#define VERSION 2
  #define FLAG_ON (1)
long flags = FLAG_ON;
