// An upward include in angle brackets, which the include path also resolves.
#pragma once

#include <iir/design.hpp>
