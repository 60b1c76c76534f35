// olelite (inside): the built-in static picture class.
#pragma once

#include "olelite_create.h"
#include "olelite_persist.h"

namespace olelite::detail {

// Makes a static object from the picture kept in the request's storage.
HRESULT makeStaticObject(const CreateRequest& request, IUnknown** object);

}  // namespace olelite::detail
