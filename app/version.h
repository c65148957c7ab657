#pragma once

namespace velora::app {

inline constexpr const char* kVersion = "1.0.0";

}  // namespace velora::app
