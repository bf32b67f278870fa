#include "app/entry.h"

// The program takes no command-line options.
int main() { orvix::app::program(); }
