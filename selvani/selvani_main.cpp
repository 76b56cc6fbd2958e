#include "console/console.hpp"
#include "selvani/selvani.hpp"

int main() { return console::run_program(selvani::run_selvani); }
