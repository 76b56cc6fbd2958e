// The filter files reach up to the viewer.
#pragma once
#include "graph/filter_views.hpp"
