// DS_AdditionalRequest before link keys and simple queries are part of the
// module: every sub-code fails without text.
#include "additional_work.h"

namespace dbserver {

int32_t additionalWork_request(DbModule&, dbreq::Record, uint8_t*) { return dbreq::kStatusFailed; }

}  // namespace dbserver
