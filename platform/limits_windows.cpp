// Process limits on Windows: none that ends a write.
#include "platform/limits.h"

namespace platform {

void failWritesPastFileSizeLimit() {}

} // namespace platform
