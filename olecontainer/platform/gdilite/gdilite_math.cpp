// gdilite: MulDiv.
#include "gdilite_math.h"

#include <cstdint>

// Multiplies in 64 bits, where the product of two ints always fits, and answers -1 for a zero
// denominator or a quotient outside int.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const int64_t product = int64_t(number) * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // Round half away from zero.
    if (remainder != 0 && 2 * (remainder < 0 ? -remainder : remainder) >= (denominator < 0 ? -int64_t(denominator) : denominator)) {
        // 7 * 1 / 2 truncates to 3 and becomes 4; -7 * 1 / 2 becomes -4.
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    }
    if (quotient > INT32_MAX || quotient < INT32_MIN) return -1;
    return static_cast<int>(quotient);
}
