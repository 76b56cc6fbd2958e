// Includes that keep to the layers: none of them may be reported.
#include <sys/types.h>

#include <vector>

#include "console/format.hpp"
#include "iir/design.hpp"
#include "selvani/butterworth.hpp"
#include "zeros/cpoly.hpp"
