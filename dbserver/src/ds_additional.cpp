// DS_AdditionalRequest: the sub-code block at offset 28 handed to the link
// key and simple query work.
#include "ds_services.h"

#include "additional_work.h"

namespace dbserver {

using namespace dbreq;

int32_t dsAdditionalRequest(DbModule& m, const Request& q) {
    auto* block = static_cast<uint8_t*>(q.r.block());
    if (block == nullptr) return kStatusFailed;
    return additionalWork_request(m, q.r, block);
}

}  // namespace dbserver
