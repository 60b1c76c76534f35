// The work behind DS_AdditionalRequest: link keys and simple queries, by the
// sub-code in the first int32 of the block at offset 28.
#pragma once

#include "db_module.h"
#include "dbrequest.h"

#include <cstdint>

namespace dbserver {

// block: the request's block (not null).  Answers 0 or a failure as
// request_error.h describes.
int32_t additionalWork_request(DbModule& m, dbreq::Record r, uint8_t* block);

}  // namespace dbserver
