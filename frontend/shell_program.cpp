#include "frontend/program.h"
#include "shell/shell.h"

int RunProgram() {
    return shell::ProgramEntry();
}
