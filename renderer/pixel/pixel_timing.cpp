// The rendering-time measurement (opcode 192) over the tick clock, and the
// run-time services kept for node code.
#include "pixel_node.h"

#include "node_print.h"
#include "tick_clock.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// One reading: the tick count, the same time split into seconds and microseconds, and the
// process's CPU times in seconds.
struct TimeRecord {
    int32_t ticks;
    int32_t seconds, microseconds;
    double user, system;
};

TimeRecord startRecord{};

TimeRecord takeRecord() {
    TimeRecord r{};
    r.ticks = tickClock_now();
    // Ticks count sixtieths of a second: 90 ticks give 1.5, stored as 1 second and 500000
    // microseconds.
    const double t = r.ticks * (1.0 / 60);
    r.seconds = static_cast<int32_t>(t);
    r.microseconds = static_cast<int32_t>((t - r.seconds) * 1000000);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    r.user = static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
    r.system = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
    return r;
}

}  // namespace

void pixel_startTiming() { startRecord = takeRecord(); }

void pixel_timing(NodeMessage* message) {
    if (message->wordCount > 0 && message->words[0] == 1) {
        const TimeRecord end = takeRecord();
        // The microsecond difference may be negative and the sum still holds: from 1 s 900000 to 3
        // s 100000 is 2000000 - 800000 = 1200000, printed as 1.200.
        const int64_t micro = (static_cast<int64_t>(end.seconds) - startRecord.seconds) * 1000000 +
                              (end.microseconds - startRecord.microseconds);
        const int milliseconds = static_cast<int>(micro / 1000);
        nodePrint_printf("\n%s\n\telapsed time = %d.%.3d seconds, user time = %.2f  system time = %.2f\n",
                         "glistova rendering library", milliseconds / 1000, milliseconds % 1000,
                         end.user - startRecord.user, end.system - startRecord.system);
    }
    // Restarts the measurement after any message, so successive reports cover successive
    // intervals.
    startRecord = takeRecord();
}

// Does not wait at all: it prints the message and reports failure.
int pixel_pause() {
    std::printf("error: usleep called\n");
    return -1;
}

// Scaled by the generator's own largest value: 1/32767 would leave 0..1
// for any generator wider than 15 bits.
float pixel_random() { return static_cast<float>(static_cast<double>(std::rand()) / RAND_MAX); }

// Seeds the generator pixel_random draws from, so equal seeds repeat its sequence.
void pixel_seedRandom(unsigned seed) { std::srand(seed); }
