// Includes that keep to the layers: none of them may be reported.
#include <sys/types.h>

#include <vector>

#include "base/format.hpp"
#include "console/console.hpp"
#include "files/whole_file.hpp"
#include "iir/design.hpp"
#include "isa/vector_features.hpp"
#include "selvani/butterworth.hpp"
#include "zeros/cpoly.hpp"
