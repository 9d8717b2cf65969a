#include "core/machine_state.h"
#include "core/host.h"

Machine_State NES;
Host* The_Host = nullptr;
