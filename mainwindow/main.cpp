/*
 * Program entry: passes the command line to fscope::RunProgram and returns its result.
 */
#include "mainwindow/frame/Startup.h"

int main(int argc, char** argv) { return fscope::RunProgram(argc, argv); }
