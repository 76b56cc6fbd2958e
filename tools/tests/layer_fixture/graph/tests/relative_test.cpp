// An upward include by a path relative to the file.
#include "../../dravon/fir2.hpp"
