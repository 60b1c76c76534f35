// The host's window data for the OLE container (inside the stand-in).
#pragma once

namespace vennadok {

// Forgets every item (vennadokTest_reset).
void resetInternalData();

}  // namespace vennadok
