/*
 * Turns an errno value, either the given one or the thread's current one, into the text
 * std::generic_category gives for it.
 */
#include "SystemErrorText_detail.h"

#include <cerrno>
#include <system_error>

namespace texmend::detail {

std::string ErrorText(unsigned long code)
{
    return std::generic_category().message(static_cast<int>(code));
}

std::string LastErrorText()
{
    return ErrorText(static_cast<unsigned long>(errno));
}

}  // namespace texmend::detail
