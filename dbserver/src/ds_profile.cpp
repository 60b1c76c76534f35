// DS_DatabaseProfile: the 752-byte profile of the database kind, written
// from offset 24 of the record.
#include "ds_services.h"

#include <cstring>

namespace dbserver {

using namespace dbreq;

namespace {

// The position in kTypes is the type's index in the profile, so an unsupported type keeps its slot
// with 0 and an empty name.
struct ProfileType {
    int32_t supported;
    const char* name;
};

const ProfileType kTypes[kPfTypeCount] = {
    {1, "CHARACTER"}, {0, ""},        {1, "REAL"}, {1, "DOUBLE"},    {1, "INTEGER"}, {1, "SMALLINT"},
    {0, ""},          {1, "DECIMAL"}, {1, "DATE"}, {0, ""},          {1, "TIMESTAMP"}, {0, ""},
    {0, ""},          {0, ""},        {0, ""},     {0, ""},
};

constexpr size_t kNameField = 32;

}  // namespace

// The profile is cleared before any field is set, so bytes no field covers reach the host as zero.
// A module without a build answers an empty loader name.
int32_t dsDatabaseProfile(DbModule& m, const Request& q) {
    // The kPf offsets count from the start of the profile, not of the record; the reply length
    // still goes through q.r.
    Record p(q.r.bytes() + kProfile);
    std::memset(p.bytes(), 0, kProfileSize);
    p.setText(kPfName, kNameField, "Xbase");
    p.setText(kPfLoader, kNameField, m.build != nullptr ? m.build->loaderName : "");
    for (size_t i = 0; i < 4; ++i) p.setI32(kPfFlags + 4 * i, 1);
    for (int i = 0; i < kPfTypeCount; ++i) {
        // DECIMAL, at index 7, starts 7 * kPfTypeEntry bytes after kPfTypes, with its flag first
        // and its name 4 bytes on.
        const size_t at = kPfTypes + static_cast<size_t>(i) * kPfTypeEntry;
        p.setI32(at, kTypes[i].supported);
        p.setText(at + 4, kNameField, kTypes[i].name);
    }
    p.setI32(kPfWord720, 1);
    p.setI32(kPfWord724, 1);
    p.setText(kPfFormat, 12, ".fmt");
    p.setU16(kPfShort740, 29179);
    p.setU16(kPfShort742, 3969);
    p.setI32(kPfWord744, 1);
    p.setI32(kPfWord748, 10);
    q.r.setU32(kLength, kReplyProfile);
    return kStatusOk;
}

}  // namespace dbserver
