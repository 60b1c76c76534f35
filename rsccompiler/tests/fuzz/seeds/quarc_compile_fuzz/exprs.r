#pragma bigEndian
typedef long L[sizeof(double) * 2 + (1 << 33) + 'ab' / 3000];
typedef struct { char c; long v; double d; } S;
resourceclass S 'S1', L 'L1';
S 1 = { 'x', -2147483647 - 1, (long)2.9 }, 2 = { (char)300, 0xFFFFFFFF, 1.0 / 3 };
L 5 = { 1, 2, 3 };
