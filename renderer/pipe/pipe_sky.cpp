// Sky sample sets of directional lights (see pipe_sky.h).
#include "pipe_sky.h"

#include "drux_memory.h"
#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_normal_matrix.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Released sets, by increasing capacity.
SkySampleSet* freeList = nullptr;

// The sky model of the set being built.
struct SkyModel {
    double c, e;       // indicatrix coefficients
    double fSun;       // F at the sun's zenith angle
};

double indicatrix(const SkyModel& s, double x) {
    // The 0.009 is close to exp(-3 pi / 2), so at a right angle to the sun the first term nearly
    // vanishes and the result is about 1.
    const double cx = std::cos(x);
    return s.c * (std::exp(-3.0 * x) - 0.009) + (cx == 0.0 ? 0.0 : s.e * cx * cx) + 1.0;
}

double clearSkyLuminance(const SkyModel& s, double theta, double cosGamma) {
    // Rounding in the float directions can push the cosine slightly past 1, where acos would give
    // NaN.
    const double gamma = std::acos(std::fmax(-1.0, std::fmin(1.0, cosGamma)));
    // theta is the elevation above the horizon. 0.27385 is 1 - exp(-0.32), so the luminance is
    // relative to the zenith: at theta = pi / 2 gamma is the sun's zenith angle and the result is
    // 1.
    return (1.0 - std::exp(-0.32 / std::sin(theta))) * indicatrix(s, gamma) / (s.fSun * 0.27385);
}

// Divides by 1 - a, so a = 1 has no usable result; pipe_buildSkySamples rejects it afterwards.
double skyNormaliser(const SkyModel& s, double a, double m, double t) {
    const double q = std::exp(-m * t);
    double v;
    if (q >= 0.75) {
        v = (std::pow(q, a) - q) / ((1.0 - a) * 19.6) * (2.5 - 1.4 * q);
    } else {
        v = (std::pow(q, a) - q) * ((0.75 - q) * a + 1.6 - 0.4 * q) / ((1.0 - a) * 22.07);
    }
    // This factor cancels the division by fSun in clearSkyLuminance, but stays in the overcast
    // part.
    return s.fSun * v;
}

// N times v, normalised, into out.
void eyeDirection(const double* v, float* out) {
    // With no current context or no normal matrix the vector is only normalised, not transformed.
    const float* n = pipeNode.current != nullptr ? pipe_normalMatrix(*pipeNode.current) : nullptr;
    const float f[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    for (int r = 0; r < 3; ++r) out[r] = n != nullptr ? n[r * 3] * f[0] + n[r * 3 + 1] * f[1] + n[r * 3 + 2] * f[2] : f[r];
    pipe_normalize(out);
}

// A set of at least total samples: a released one when one fits, else a
// new one (every released set is freed first).
SkySampleSet* takeSet(int total) {
    // The list is sorted by capacity, so the first set that fits is also the smallest. Walking the
    // links rather than the nodes lets the head be removed like any other.
    for (SkySampleSet** link = &freeList; *link != nullptr; link = &(*link)->nextFree) {
        if ((*link)->capacity >= total) {
            SkySampleSet* set = *link;
            *link = set->nextFree;
            set->nextFree = nullptr;
            return set;
        }
    }
    pipe_freeSkySamples();
    auto* set = static_cast<SkySampleSet*>(druxCalloc(1, sizeof(SkySampleSet)));
    if (set == nullptr) return nullptr;
    // One record more than the capacity, for the terminating record written behind the last
    // sample.
    set->samples = static_cast<SkySample*>(druxCalloc(static_cast<size_t>(total) + 1, sizeof(SkySample)));
    if (set->samples == nullptr) {
        druxFree(set);
        return nullptr;
    }
    set->capacity = total;
    return set;
}

}  // namespace

// Splits the hemisphere into rings of cells with roughly equal solid angle. Gives the number of
// rings even if it exceeds maxRings, in which case only maxRings entries are written and the
// caller has to compare.
int pipe_skyRings(int n, int* perRing, int maxRings) {
    if (n < 1 || n > kSkyMaxSamples) return 0;
    const double j = 2.0 * kPi / n;
    // Half angle of a cone whose solid angle is one n-th of the hemisphere.
    const double alpha = std::acos(1.0 - 1.0 / n);
    const int rings = static_cast<int>((kPi / 2.0 / alpha - 1.0) * 0.5 + 0.5) + 1;
    // Half the height of a ring: each full ring spans 2g and the cap at the zenith g. For n = 100
    // there are 6 rings, g = pi / 22, and the lowest ring gets 28 cells.
    const double g = (kPi / 2.0) / (2 * rings - 1);
    for (int k = 0; k < rings && k < maxRings; ++k) {
        const double theta = g + 2.0 * g * k;
        perRing[k] = k == rings - 1
                         ? 1
                         : static_cast<int>((std::sin(theta + g) - std::sin(theta - g)) * 2.0 * kPi / j + 0.5);
    }
    return rings;
}

void pipe_buildSkySamples(SkySampleSet*& set, float& ksun, float& ksky, const float* d, int n, float f, float a,
                          float t, float m) {
    // Results are cleared and the old set released before any check, so every early return leaves
    // set null and both factors 0.
    ksun = ksky = 0.0f;
    pipe_releaseSkySamples(set);
    if (n < 1 || n > kSkyMaxSamples) return;
    // Ring sizes: at most one ring per two samples, and the cap.
    std::vector<int> perRing(static_cast<size_t>(n) + 2);
    const int rings = pipe_skyRings(n, perRing.data(), static_cast<int>(perRing.size()));
    if (rings < 1 || rings > static_cast<int>(perRing.size())) return;
    int total = 0;
    // Each ring's count is rounded, so the total need not equal n; the set is sized by the total.
    for (int k = 0; k < rings; ++k) total += perRing[static_cast<size_t>(k)];

    const double zenithUp[3] = {0, 0, 1};
    float zenith[3];
    eyeDirection(zenithUp, zenith);
    // The zenith has been taken to eye space, so d must be an eye-space unit vector too; h is then
    // the sun's elevation.
    const double sunDot = std::fmax(-1.0, std::fmin(1.0, d[0] * zenith[0] + d[1] * zenith[1] + d[2] * zenith[2]));
    const double h = std::asin(sunDot);
    SkyModel model{4.3 * std::pow(t, 1.9) * std::exp(-0.35 * t), 0.71 / std::sqrt(t), 0.0};
    // Needs c and e in place, hence the second step after the initialiser.
    model.fSun = indicatrix(model, kPi / 2.0 - h);
    const double s = skyNormaliser(model, a, m, t);
    // a = 1 or T <= 0 leave the normaliser undefined: no sample set.
    if (a == 1.0f || !(t > 0.0f) || !std::isfinite(s) || !std::isfinite(model.fSun) || model.fSun == 0.0) return;

    SkySampleSet* built = takeSet(total);
    if (built == nullptr) return;
    // Must match the g of pipe_skyRings, or the counts would no longer belong to these rings.
    const double g = (kPi / 2.0) / (2 * rings - 1);
    std::vector<double> u(static_cast<size_t>(rings) + 1, 0.0);
    if (f > 0.0f) {
        // Overcast luminance at the ring boundaries, from 1/3 at the horizon towards 1 at the
        // zenith; each ring later takes the mean of its two boundaries.
        for (int j = 0; j <= rings; ++j) u[static_cast<size_t>(j)] = (1.0 + 2.0 * std::sin(2.0 * g * j)) / 3.0;
    }
    const bool extents = (pipeNode.skySwitches & kSkyCellExtents) != 0;
    int index = 0;
    for (int k = 0; k < rings; ++k) {
        const int count = perRing[static_cast<size_t>(k)];
        const double theta = g + 2.0 * g * k;
        const double step = 2.0 * kPi / count;
        // The cap reaches from theta - g to the zenith, where theta + g would already lie beyond
        // it. With n = 1 the cap is the whole hemisphere, 2 pi.
        const double solid = count == 1 && k == rings - 1 ? (1.0 - std::sin(theta - g)) * 2.0 * kPi
                                                          : (std::sin(theta + g) - std::sin(theta - g)) * 2.0 * kPi / count;
        const double overcast = f > 0.0f ? f * (u[static_cast<size_t>(k)] + u[static_cast<size_t>(k) + 1]) / 2.0 : 0.0;
        for (int i = 0; i < count; ++i, ++index) {
            SkySample& sample = built->samples[index];
            const double phi = step / 2.0 + step * i;
            const double cell[3] = {std::cos(phi) * std::cos(theta), std::sin(phi) * std::cos(theta), std::sin(theta)};
            eyeDirection(cell, sample.direction);
            const double cosGamma = sample.direction[0] * d[0] + sample.direction[1] * d[1] + sample.direction[2] * d[2];
            // f blends the two skies: 1 is fully overcast, 0 fully clear.
            const double clear = 1.0f - f > 0.0f ? (1.0 - f) * clearSkyLuminance(model, theta, cosGamma) : 0.0;
            sample.skyWeight = static_cast<float>((overcast + clear) * solid * s);
            sample.groundWeight = static_cast<float>(solid / kPi);
            if (extents) {
                // Lower corner of the cell in azimuth and elevation, then its widths, all in
                // object space, unlike the eye-space direction.
                sample.cell[0] = static_cast<float>(phi - step / 2.0);
                sample.cell[1] = static_cast<float>(theta - g);
                sample.cell[2] = static_cast<float>(step);
                sample.cell[3] = static_cast<float>(2.0 * g);
            }
        }
    }
    // The terminating record, as the set's readers on the board know it.
    built->samples[total] = SkySample{{static_cast<float>(built->capacity), 0, 0}, {0, 0, 0, 0}, 0, 0};
    built->count = total;
    set = built;
    if ((pipeNode.skySwitches & kSkyGroundSeparate) != 0) {
        ksun = 1.0f - f > 0.0f ? static_cast<float>((1.0 - f) * std::sin(h)) : 0.0f;
        double sum = 0.0;
        for (int i = 0; i < total; ++i) {
            const float* v = built->samples[i].direction;
            // Weighs each sample by its cosine to the zenith, giving what a surface facing
            // straight up receives from the sky; samples below the horizon count as 0.
            sum += std::fmax(0.0, zenith[0] * v[0] + zenith[1] * v[1] + zenith[2] * v[2]) * built->samples[i].skyWeight;
        }
        ksky = static_cast<float>(sum);
    }
}

// Keeps the memory for takeSet and clears the caller's pointer, so releasing twice through the
// same pointer does nothing.
void pipe_releaseSkySamples(SkySampleSet*& set) {
    if (set == nullptr) return;
    SkySampleSet** link = &freeList;
    while (*link != nullptr && (*link)->capacity < set->capacity) link = &(*link)->nextFree;
    // Inserted before the first set of equal or larger capacity, which keeps the order takeSet
    // relies on.
    set->nextFree = *link;
    *link = set;
    set = nullptr;
}

void pipe_skySums(const SkySampleSet* set, const float* n, float& sky, float& ground) {
    sky = ground = 0.0f;
    if (set == nullptr) return;
    const bool groundOn = (pipeNode.skySwitches & kSkyGroundSeparate) != 0;
    const bool blending = pipeNode.blending;
    for (int i = 0; i < set->count; ++i) {
        const SkySample& s = set->samples[i];
        const float c = n[0] * s.direction[0] + n[1] * s.direction[1] + n[2] * s.direction[2];
        // With blending both faces count, so each sample adds to sky and ground by the size of its
        // cosine.
        if (groundOn && blending) {
            sky += s.skyWeight * std::fabs(c);
            ground += s.groundWeight * std::fabs(c);
        } else if (groundOn) {
            if (c > 0.0f) {
                sky += s.skyWeight * c;
            } else {
                // c is zero or negative here, so the sum grows: c = -0.5 with weight 2 adds 1.
                ground -= s.groundWeight * c;
            }
        } else if (c > 0.0f) {
            sky += s.skyWeight * c;
        } else if (blending) {
            // Without separate ground, samples behind the surface count only when blending, and
            // then as sky.
            sky -= s.skyWeight * c;
        }
    }
}

void pipe_freeSkySamples() {
    while (freeList != nullptr) {
        // Read before the set is freed. Only released sets are on this list; those still held by a
        // light are untouched.
        SkySampleSet* next = freeList->nextFree;
        druxFree(freeList->samples);
        druxFree(freeList);
        freeList = next;
    }
}

const SkySampleSet* pipe_skyFreeList() { return freeList; }
