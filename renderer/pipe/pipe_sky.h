// Sky samples of directional lights: the upper hemisphere around the
// eye-space zenith in rings of cells of about equal solid angle, each a
// sample direction weighted by a sky model that mixes an overcast sky with
// a clear sky around the sun; the sums a normal sees; the released sets
// recycled by capacity.
#pragma once

struct SkySample {
    float direction[3];  // eye-space unit direction
    float cell[4];       // azimuth and elevation offsets and widths
    float skyWeight;
    float groundWeight;  // cell solid angle / pi
};

// A set keeps its capacity and its sample count beside the samples, so no
// sample weight can end it early.
struct SkySampleSet {
    int capacity;
    int count;
    SkySample* samples;     // capacity + 1 records, the last one terminating
    SkySampleSet* nextFree; // on the free list
};

// What building needs besides the light: the sky switches of opcode 748.
constexpr unsigned kSkyCellExtents = 1u << 0;
constexpr unsigned kSkyGroundSeparate = 1u << 1;
// Most samples a set may ask for; a larger count gets no set.
constexpr int kSkyMaxSamples = 1 << 16;

// Builds the set of light direction d (eye space, unit) with n samples, sky
// fraction f and sky parameters a, T, m into set (released first when it
// holds one).  n = 0 only releases.  ksun and ksky receive the direct and
// sky illuminance of a horizontal surface (0 without the ground switch).
// Without memory, or when the normaliser cannot be formed, set stays null.
void pipe_buildSkySamples(SkySampleSet*& set, float& ksun, float& ksky, const float* d, int n, float f, float a,
                          float t, float m);
// Releases set onto the free list and clears the reference.
void pipe_releaseSkySamples(SkySampleSet*& set);
// The sky and ground sums of set for unit normal n.
void pipe_skySums(const SkySampleSet* set, const float* n, float& sky, float& ground);
// Frees every released set.
void pipe_freeSkySamples();
// The released sets in list order (for tests: their capacities).
const SkySampleSet* pipe_skyFreeList();
// The ring sizes for n samples, horizon first; gives the ring count.
int pipe_skyRings(int n, int* perRing, int maxRings);
