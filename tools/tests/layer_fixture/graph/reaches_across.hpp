// The viewer reads plot files on its own: it may not use the response layer.
#pragma once

#include "response/plot_files.hpp"
