#pragma once
// The operating system's own wording for its last error (errno on POSIX,
// GetLastError on Windows), for messages like "<path>: cannot open: <reason>".
#include <string>

namespace texmend::detail {

// Text of the calling thread's last OS error.
std::string LastErrorText();

// Text of a given OS error code (errno value, or Windows error code).
std::string ErrorText(unsigned long code);

}  // namespace texmend::detail
