#pragma once
// The limits a system can set on a process, and how the program meets them.

namespace platform {

// A write past the file-size limit fails like one onto a full disk (its reason given) instead of ending the
// program. POSIX systems end it with SIGXFSZ unless told otherwise; Windows has no such limit.
void failWritesPastFileSizeLimit();

} // namespace platform
