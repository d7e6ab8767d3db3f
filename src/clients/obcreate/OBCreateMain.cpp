/*
 * Process entry point: passes the command line to OBCreate::main and returns its status as the
 * exit code.
 */
#include "clients/obcreate/OBCreate.h"

int main(int argc, char** argv) { return kestrion::OBCreate::main(argc, argv); }
