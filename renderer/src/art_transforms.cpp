// Model-view and projection operations of the command table: loads and
// multiplies of transposed matrices, the queries that read matrices back,
// their inverses, the projection forms and the single-value modelling
// operations (slots 14, 27, 28, 88-95, 117-130, 142-172).
#include "art_inverse.h"
#include "art_send.h"
#include "art_table.h"

namespace {

// Carries matrix operations to the node, which holds the current model-view and projection; the
// host keeps no copy, so a query costs a message and a reply. Records are transposed on the way
// out and back again on the way in, which leaves callers with one layout throughout. The inverses
// are computed on the host from a matrix just read back. Simple operations share templates that
// take the opcode as a parameter.
enum : int {
    OP_LOAD_MODEL_VIEW = 384,
    OP_GET_TRANSFORM = 388,
    OP_MULTIPLY_A = 392,
    OP_MULTIPLY_B = 396,
    OP_GET_NORMAL = 408,
    OP_BOUNDS = 548,
    OP_GET_PROJECT = 628,
    OP_PROJECT_LOAD = 632,
    OP_PROJECT_MULTIPLY = 636,
    OP_PROJECT_POP = 640,
    OP_PROJECT_PUSH = 644,
    OP_PERSPECTIVE = 648,
    OP_WINDOW = 652,
    OP_ORTHO = 656,
    OP_ORTHO_2D = 660,
    OP_SEND_MODEL_VIEW = 704,
};

// Its own transpose, so sendTransposed passes it on unchanged.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Row i of the message is column i of the record.
void sendTransposed(int opcode, const float* record) {
    uint32_t words[16];
    for (int i = 0; i < 4; ++i) {
        // For example, record[12], record[13] and record[14] become words[3], words[7] and
        // words[11], the ends of the first three rows.
        for (int j = 0; j < 4; ++j) words[i * 4 + j] = artFloat(record[j * 4 + i]);
    }
    artSendWords(opcode, words, 16);
}

// A 4 x 4 query: the reply transposed back into out.
void readMatrix(int opcode, const char* name, float* out) {
    artSend(opcode);
    const ArtReply reply = artReceive(opcode, name);
    for (int i = 0; i < 4; ++i) {
        // Exactly undoes sendTransposed: words[3] returns to out[12]. Change the two loops
        // together, or a matrix read and loaded again comes back transposed.
        for (int j = 0; j < 4; ++j) out[j * 4 + i] = artWordFloat(reply.words[i * 4 + j]);
    }
    // The reply is released after its last word has been used.
    artRelease();
}

void loadModelView(const float* record) { sendTransposed(OP_LOAD_MODEL_VIEW, record); }
void resetModelView() { loadModelView(kIdentity); }
void multiplyA(const float* record) { sendTransposed(OP_MULTIPLY_A, record); }
void multiplyB(const float* record) { sendTransposed(OP_MULTIPLY_B, record); }
void getTransform(float* out) { readMatrix(OP_GET_TRANSFORM, "get_transform", out); }
void getProject(float* out) { readMatrix(OP_GET_PROJECT, "get_project", out); }

// The reply is a 3 x 3 matrix with rows of three words, transposed into the upper part of a 4 x 4
// record. For i = 1 and j = 2, words[5] goes to out[9].
void getNormalTransform(float* out) {
    artSend(OP_GET_NORMAL);
    const ArtReply reply = artReceive(OP_GET_NORMAL, "get_normal_transform");
    // Clearing all 16 values first leaves zeros in elements 3, 7, 11 and 12 to 14, which the loops
    // below do not reach.
    for (int k = 0; k < 16; ++k) out[k] = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out[j * 4 + i] = artWordFloat(reply.words[i * 3 + j]);
    }
    out[15] = 1;
    artRelease();
}

// Reads the current matrix into a local copy and returns the result of art_invert4x4, so the query
// itself does not touch the caller's array.
int32_t inverseModelView(float* out) {
    float m[16];
    getTransform(m);
    return art_invert4x4(m, out);
}

int32_t inverseProjection(float* out) {
    float m[16];
    getProject(m);
    return art_invert4x4(m, out);
}

void sendModelView() { artSend(OP_SEND_MODEL_VIEW); }

// Uses the node's projection stack as a workspace: the model-view is loaded as the projection and
// read back from there.
void projectionOfModelView(float* out) {
    float m[16];
    getTransform(m);
    // The push must precede the load, which replaces the current projection; the pop at the end
    // brings the caller's projection back. Without the pair, this query would change later
    // drawing.
    artSend(OP_PROJECT_PUSH);
    sendTransposed(OP_PROJECT_LOAD, m);
    getProject(out);
    artSend(OP_PROJECT_POP);
}

// Eight corners of the box from the point back by the extents.
void bounds(float x, float y, float z, float dx, float dy, float dz) {
    uint32_t words[24];
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the corner number choose the sides. Corner 5 is binary 101, which
        // gives x - dx, y and z - dz.
        words[corner * 3] = artFloat((corner & 1) != 0 ? x - dx : x);
        words[corner * 3 + 1] = artFloat((corner & 2) != 0 ? y - dy : y);
        words[corner * 3 + 2] = artFloat((corner & 4) != 0 ? z - dz : z);
    }
    artSendWords(OP_BOUNDS, words, 24);
}

// A zero-depth range or window would divide by zero in the pipe.
float apart(float from, float to) { return to == from ? from + 0.5f : to; }

void perspective(float a, float b, float n, float f) {
    // Equal depths are moved apart before sending: n = 1 and f = 1 go out as 1 and 1.5.
    artSend(OP_PERSPECTIVE, {artFloat(a), artFloat(b), artFloat(n), artFloat(apart(n, f))});
}

// Shared by window and ortho, whose messages differ in the opcode alone.
void sendBox(int opcode, float x0, float x1, float y0, float y1, float n, float f) {
    artSend(opcode, {artFloat(x0), artFloat(x1), artFloat(y0), artFloat(apart(y0, y1)), artFloat(n),
                     artFloat(apart(n, f))});
}

void window(float x0, float x1, float y0, float y1, float n, float f) { sendBox(OP_WINDOW, x0, x1, y0, y1, n, f); }
void ortho(float x0, float x1, float y0, float y1, float n, float f) { sendBox(OP_ORTHO, x0, x1, y0, y1, n, f); }

void ortho2D(float x0, float x1, float y0, float y1) {
    artSend(OP_ORTHO_2D, {artFloat(x0), artFloat(x1), artFloat(y0), artFloat(y1)});
}

// A push needs a matching pop, as projectionOfModelView uses the same stack.
void projectionPush() { artSend(OP_PROJECT_PUSH); }
void projectionPop() { artSend(OP_PROJECT_POP); }
void projectionLoad(const float* m) { sendTransposed(OP_PROJECT_LOAD, m); }
void projectionMultiply(const float* m) { sendTransposed(OP_PROJECT_MULTIPLY, m); }

void rotateAboutAxis(float px, float py, float pz, float ax, float ay, float az, float angle) {
    // The message takes ax, ay, az ahead of px, py, pz, the reverse of the parameter order, with
    // the angle last.
    artSend(472, {artFloat(ax), artFloat(ay), artFloat(az), artFloat(px), artFloat(py), artFloat(pz), artFloat(angle)});
}

// The opcode is a template parameter because a table slot holds a plain function address, with no
// room for an extra argument. Each opcode thus gets a function of its own with the slot's
// signature.
template <int Opcode>
void floats7(float a, float b, float c, float d, float e, float f, float g) {
    artSend(Opcode, {artFloat(a), artFloat(b), artFloat(c), artFloat(d), artFloat(e), artFloat(f), artFloat(g)});
}

void axisSwapView(float a, float b, float c, float d, float e, float f) {
    artSend(416, {artFloat(a), artFloat(b), artFloat(c), artFloat(d), artFloat(e), artFloat(f)});
}

void polarView(float a, float b, float c, float d) {
    artSend(412, {artFloat(a), artFloat(b), artFloat(c), artFloat(d)});
}

template <int Opcode>
void none() {
    artSend(Opcode);
}

template <int Opcode>
void one(float v) {
    artSend(Opcode, {artFloat(v)});
}

template <int Opcode>
void three(float x, float y, float z) {
    artSend(Opcode, {artFloat(x), artFloat(y), artFloat(z)});
}

}  // namespace

// artSlot takes a pointer of the slot's own type, so a function with the wrong signature does not
// compile. A wrong slot number between functions of the same signature does compile, so check the
// numbers by hand.
void artTransforms_install(ArtEntry* t) {
    artSlot<14>(t, bounds);
    artSlot<27>(t, sendModelView);
    artSlot<28>(t, projectionOfModelView);
    artSlot<88>(t, perspective);
    artSlot<89>(t, window);
    artSlot<90>(t, ortho);
    artSlot<91>(t, ortho2D);
    artSlot<92>(t, projectionPush);
    artSlot<93>(t, projectionPop);
    artSlot<94>(t, projectionLoad);
    artSlot<95>(t, projectionMultiply);
    artSlot<117>(t, rotateAboutAxis);
    artSlot<118>(t, loadModelView);
    artSlot<119>(t, resetModelView);
    artSlot<120>(t, multiplyA);
    artSlot<121>(t, multiplyB);
    artSlot<122>(t, getTransform);
    artSlot<123>(t, inverseModelView);
    artSlot<124>(t, getNormalTransform);
    artSlot<125>(t, getProject);
    artSlot<126>(t, inverseProjection);
    artSlot<127>(t, floats7<420>);
    artSlot<128>(t, floats7<424>);
    artSlot<129>(t, axisSwapView);
    artSlot<130>(t, polarView);
    // Slots and opcodes do not rise together: slot 142 sends 404 and slot 143 sends 400.
    artSlot<142>(t, none<404>);
    artSlot<143>(t, none<400>);
    artSlot<144>(t, one<444>);
    artSlot<145>(t, one<448>);
    artSlot<146>(t, one<452>);
    artSlot<147>(t, three<456>);
    artSlot<148>(t, one<460>);
    artSlot<149>(t, one<464>);
    artSlot<150>(t, one<468>);
    // The opcodes step back here, from 468 in slot 150 to 428, so an opcode cannot be worked out
    // from its slot number.
    artSlot<151>(t, one<428>);
    artSlot<152>(t, one<432>);
    artSlot<153>(t, one<436>);
    artSlot<154>(t, three<440>);
    artSlot<155>(t, one<476>);
    artSlot<156>(t, one<480>);
    artSlot<157>(t, one<484>);
    artSlot<158>(t, one<512>);
    artSlot<159>(t, one<516>);
    artSlot<160>(t, one<520>);
    // Another step back: slots 158 to 160 send 512 to 520, and slots 161 to 163 send 500 to 508.
    artSlot<161>(t, one<500>);
    artSlot<162>(t, one<504>);
    artSlot<163>(t, one<508>);
    artSlot<164>(t, one<536>);
    artSlot<165>(t, one<540>);
    artSlot<166>(t, one<544>);
    artSlot<167>(t, one<488>);
    artSlot<168>(t, one<492>);
    artSlot<169>(t, one<496>);
    artSlot<170>(t, one<524>);
    artSlot<171>(t, one<528>);
    artSlot<172>(t, one<532>);
}
