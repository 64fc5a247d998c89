#pragma once

namespace root::detail {

/// The text table of ROOT's built-in StreamerInfo records (parsed by the registry).
const char* BuiltinStreamerInfoTable();

} // namespace root::detail
