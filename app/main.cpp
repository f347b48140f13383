/*
 * Hands the command line to Roles::Main and returns its exit code.
 */
#include "core/roles.h"

int main(int argc, char** argv) { return Roles::Main(argc, argv); }
