#pragma once
// The renderer reports failures with the engine's result type; its code names it unqualified.
#include <velmora/base/result.hpp>

namespace velmora::render {

using base::Error;
using base::Ok;
using base::Result;
using base::Status;

} // namespace velmora::render
