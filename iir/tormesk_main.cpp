#include "console/console.hpp"
#include "iir/tormesk.hpp"

int main() { return console::run_program(iir::run_tormesk); }
