#pragma once

#include <string>
#include <string_view>

namespace vesk::dbi::detail {

/// Makes `content` the content of `file` (or appends it with `append`) so that a failure leaves
/// the file as it was: the bytes go to a cet::replacement_file, which replaces `file` only once
/// completely written and synced (the replacement keeps the old file's permissions; a symbolic
/// link stays and its target is replaced). Devices and pipes are written in place.
/// Throws std::runtime_error with the reason (errno's text and, where useful, the file) on
/// failure; the temporary file is then removed.
void ReplaceFileContent(const std::string& file, std::string_view content, bool append);

} // namespace vesk::dbi::detail
