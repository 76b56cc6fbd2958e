// The IIR programs do not use the FIR response layer.
#pragma once

#include "response/plot_files.hpp"
