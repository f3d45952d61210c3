/*
 * Passes the command line to wizardMain, whose result becomes the exit code.
 */
#include "wizard/program/WizardProgram.h"

int main(int argc, char** argv) {
    return lh::wizardMain(argc, argv);
}
