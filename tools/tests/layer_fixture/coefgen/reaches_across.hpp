// coefgen reaches across to the viewer, which it no longer builds on.
#pragma once
#include "graph/filter_response.hpp"
