/*
 * Hands the command line to programMain, whose result becomes the exit status.
 */
#include "app/Program.h"

int main(int argc, char** argv) {
    return lh::programMain(argc, argv);
}
