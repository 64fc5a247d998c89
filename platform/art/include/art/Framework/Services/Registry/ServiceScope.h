#pragma once

namespace art {

/// How a service may be used across threads; this framework runs one thread, so both behave
/// alike.
enum class ServiceScope { LEGACY = 0, SHARED = 1 };

} // namespace art
