// The shared IIR layer lies below the program that builds on it.
#pragma once

#include "selvani/butterworth.hpp"
