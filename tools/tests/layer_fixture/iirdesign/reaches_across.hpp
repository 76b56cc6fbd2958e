// iirdesign reaches across to selvani.
#pragma once
#include "selvani/butterworth_prototype.hpp"
