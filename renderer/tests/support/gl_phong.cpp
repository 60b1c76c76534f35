// The GLSL Phong peer (see gl_phong.h).
#define GL_GLEXT_PROTOTYPES 1
#include "gl_phong.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace renderertest {
namespace {

// The constructor creates an OSMesa context that renders into buffer_, links the two shaders and
// sets ready_ last, so a failure on the way leaves it false. useScene makes that context current
// again, uploads the scene's uniforms and turns shadowing off; useShadow, when wanted, has to
// follow it to turn shadowing on. draw renders from the caller's arrays and finishes, after which
// pixel reads buffer_ directly. useShadow and draw act on whichever context is current, so with
// several GlPhong objects useScene must be called on the right one first.
const char* const kVertexShader = R"(#version 130
uniform mat4 projection;
in vec3 position;
in vec3 normal;
out vec3 eyePosition;
out vec3 eyeNormal;
void main() {
    eyePosition = position;
    eyeNormal = normal;
    gl_Position = projection * vec4(position, 1.0);
}
)";

// The eye sits at the origin, so the normalized position is the view ray and r is that ray
// mirrored at the surface. A light facing away (c <= 0) adds neither diffuse nor specular. In
// shadowFactor y is flipped: s.y / s.w = 1 gives coordinate 0, the first row of the uploaded map.
const char* const kFragmentShader = R"(#version 130
uniform vec3 ambientTerm;
uniform int lightCount;
uniform int lightKind[2];
uniform vec3 lightVector[2];
uniform vec3 diffuseProduct[2];
uniform vec3 specularProduct[2];
uniform float lightK[2];
uniform float exponent;
uniform bool shadowed;
uniform mat4 shadowMatrix;
uniform sampler2DShadow shadowMap;
uniform float texel;
in vec3 eyePosition;
in vec3 eyeNormal;
out vec4 colour;
float shadowFactor() {
    vec4 s = shadowMatrix * vec4(eyePosition, 1.0);
    vec3 c = vec3(s.x / s.w + 1.0, 1.0 - s.y / s.w, s.z / s.w) * 0.5;
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) sum += texture(shadowMap, c + vec3(float(j) * texel, float(i) * texel, 0.0));
    return sum / 9.0;
}
void main() {
    vec3 n = normalize(eyeNormal);
    vec3 v = normalize(eyePosition);
    vec3 r = normalize(v - 2.0 * dot(n, v) * n);
    vec3 sum = ambientTerm;
    for (int i = 0; i < lightCount; ++i) {
        vec3 l = lightVector[i];
        float a = 1.0;
        if (lightKind[i] == 2) {
            l -= eyePosition;
            float d = length(l);
            l /= d;
            a = lightK[i] != 0.0 ? 1.0 / (lightK[i] + d) : 1.0;
        }
        float f = shadowed && i == 0 ? shadowFactor() : 1.0;
        float c = dot(l, n);
        if (c > 0.0) {
            sum += c * a * f * diffuseProduct[i];
            float s = dot(r, l);
            if (s > 0.0) sum += pow(s, exponent) * a * f * specularProduct[i];
        }
    }
    colour = vec4(sum, 1.0);
}
)";

// Returns 0 on failure, after printing the log cut to the buffer's size; the constructor takes 0
// as its sign to stop.
unsigned compile(unsigned kind, const char* source) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "GLSL: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Transposes, because the uniforms are uploaded with GL_FALSE and GL then expects columns: row 0,
// column 3 moves from index 3 to index 12.
void columns(const std::array<float, 16>& rows, float* out) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[j * 4 + i] = rows[i * 4 + j];
    }
}

}  // namespace

GlPhong::GlPhong(int size) : size_(size), buffer_(static_cast<size_t>(size) * size * 4) {
    // llvmpipe on the calling thread only, as the pixel node works.
    setenv("LP_NUM_THREADS", "0", 1);
    // Pairs of name and value, ended by 0. The version 130 shaders need GL 3.0, and draw passes
    // pointers to client memory, which the compatibility profile accepts.
    const int attributes[] = {OSMESA_FORMAT,      OSMESA_RGBA, OSMESA_DEPTH_BITS, 24, OSMESA_PROFILE,
                              OSMESA_COMPAT_PROFILE, OSMESA_CONTEXT_MAJOR_VERSION, 3, OSMESA_CONTEXT_MINOR_VERSION,
                              0, 0};
    OSMesaContext context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context == nullptr) return;
    // Stored before the steps that can still fail, so the destructor frees the context after an
    // early return too.
    context_ = context;
    if (!OSMesaMakeCurrent(context, buffer_.data(), GL_UNSIGNED_BYTE, size, size)) return;
    const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vs == 0 || fs == 0) return;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect at link time, so they are bound before it; draw relies on 0 and 1.
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "normal");
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // Only marks the shaders for deletion; they live on while attached to the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!ok) return;
    glUseProgram(program_);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    ready_ = true;
}

// The program and the shadow texture belong to this unshared context and go with it.
GlPhong::~GlPhong() {
    if (context_ != nullptr) OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
}

void GlPhong::useScene(const PhongScene& scene, const std::array<float, 16>& projection) {
    OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.data(), GL_UNSIGNED_BYTE, size_, size_);
    float m[16];
    columns(projection, m);
    glUniformMatrix4fv(glGetUniformLocation(program_, "projection"), 1, GL_FALSE, m);
    // Zeroed so that an unused light slot still uploads defined values.
    float ambient[3], diffuse[6] = {}, specular[6] = {}, vectors[6] = {}, k[2] = {};
    int kinds[2] = {};
    for (int c = 0; c < 3; ++c) ambient[c] = scene.ambientColour[c] * scene.ka;
    // The shader's arrays hold two lights; further ones are dropped.
    const int count = scene.lights.size() < 2 ? static_cast<int>(scene.lights.size()) : 2;
    for (int i = 0; i < count; ++i) {
        const PhongLight& l = scene.lights[static_cast<size_t>(i)];
        kinds[i] = l.kind;
        k[i] = l.k;
        for (int c = 0; c < 3; ++c) {
            vectors[i * 3 + c] = l.vector[c];
            diffuse[i * 3 + c] = l.colour[c] * scene.kd;
            specular[i * 3 + c] = l.colour[c] * scene.ks;
        }
    }
    glUniform3fv(glGetUniformLocation(program_, "ambientTerm"), 1, ambient);
    glUniform1i(glGetUniformLocation(program_, "lightCount"), count);
    glUniform1iv(glGetUniformLocation(program_, "lightKind"), 2, kinds);
    glUniform3fv(glGetUniformLocation(program_, "lightVector"), 2, vectors);
    glUniform3fv(glGetUniformLocation(program_, "diffuseProduct"), 2, diffuse);
    glUniform3fv(glGetUniformLocation(program_, "specularProduct"), 2, specular);
    glUniform1fv(glGetUniformLocation(program_, "lightK"), 2, k);
    glUniform1f(glGetUniformLocation(program_, "exponent"), scene.exponent);
    // Without this, a scene drawn after a shadowed one would still be darkened by the old map.
    glUniform1i(glGetUniformLocation(program_, "shadowed"), 0);
}

// map must hold n * n floats. The texture name is made once and its image replaced on later calls.
void GlPhong::useShadow(const std::vector<float>& map, int n, const std::array<float, 16>& matrix) {
    if (shadowTexture_ == 0) glGenTextures(1, &shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, n, n, 0, GL_DEPTH_COMPONENT, GL_FLOAT, map.data());
    // Only level 0 is uploaded, so the default mipmapping minification filter would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A tap passes where the fragment's depth is at most the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    float m[16];
    columns(matrix, m);
    glUniformMatrix4fv(glGetUniformLocation(program_, "shadowMatrix"), 1, GL_FALSE, m);
    glUniform1i(glGetUniformLocation(program_, "shadowMap"), 0);
    // One texel in texture coordinates, the spacing of the nine taps: n = 256 gives 0.00390625.
    glUniform1f(glGetUniformLocation(program_, "texel"), 1.0f / static_cast<float>(n));
    glUniform1i(glGetUniformLocation(program_, "shadowed"), 1);
}

// normals must be as long as positions; 9 floats make 3 vertices, one triangle.
void GlPhong::draw(const std::vector<float>& positions, const std::vector<float>& normals) {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, positions.data());
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, normals.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions.size() / 3));
    // pixel makes no GL call of its own, so the image has to be in buffer_ by now.
    glFinish();
}

// Coordinates are not checked. With size 64, x = 3, y = 2 starts at byte (2 * 64 + 3) * 4 = 524.
uint32_t GlPhong::pixel(int x, int y) const {
    uint32_t p;
    std::memcpy(&p, &buffer_[(static_cast<size_t>(y) * size_ + x) * 4], 4);
    return p;
}

}  // namespace renderertest
