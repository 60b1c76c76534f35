// The drawing state's transform.
#include "wmfxlate_state.h"

#include <cstring>

namespace wmfxlate {

// Points are mapped as column vectors, with the scale on the matrix diagonal and the translation
// in column 3.
Transform Transform::scaled(double sx, double sy, double sz) {
    Transform t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
}

void Transform::setTranslation(double x, double y, double z) {
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void Transform::apply(double x, double y, double& outX, double& outY) const {
    outX = m[0][0] * x + m[0][1] * y + m[0][3];
    outY = m[1][0] * x + m[1][1] * y + m[1][3];
}

}  // namespace wmfxlate

namespace wmfxlate {

ZelTMatrix Transform::host() const {
    ZelTMatrix t{};
    // The raw copy relies on m having the same element type and row order as form3d.
    std::memcpy(t.form3d, m, sizeof t.form3d);
    return t;
}

}  // namespace wmfxlate
