// remez reaches across to dravon.
#pragma once
#include <dravon/fir2.hpp>
