#define CMD_PLACE                               0x01000000  /* PLACEMENT */ 
#define CMD_PLACE_LINE                          0x01020000  /* PLACEMENT */ 
#define CMD_PLACE_ARC                           0x01030000  /* PLACEMENT */ 
#define CMD_PLACE_CIRCLE                        0x017f0000  /* class 40 */ 
#define CMD_VIEW_ZOOM                           0x02010000  /* VIEWING */ 
#define CMD_VIEW_ZOOM_IN_FAST                   0x02010130  /* VIEWING */ 
#define CMD_VIEW_ZOOM_IN_FAST_DEEPEST           0x02010133  /* VIEWING */ 
#define CMD_VIEW_ZOOM_OUT                       0x02010200  /* VIEWING */ 
#define CMD_VIEW_PAN                            0x02020000  /* WINDOWMAN */ 
#define CMD_QUIT                                0x80000000  /* class 28 */ 
#define CMD_ZERO                                0x04000000  /* class 0 */ 
#define CMD_EXT                                 0x01000000  /* PLACEMENT */ 
#define CMD_EXT_ONE                             0x01050000  /* PLACEMENT */ 
#define CMD_EXTREQ_TWO                          0x02060000  /* class 63 */ 
