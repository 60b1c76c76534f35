#define CMD_TOP                                 0x02000000  /* PLACEMENT */ 
#define CMD_TOP_WIDE                            0x03ff0000  /* PLACEMENT */ 
#define CMD_TOP_PLAIN                           0x03010000  /* PLACEMENT */ 
#define CMD_NEXT                                0x01000000  /* PLACEMENT */ 
