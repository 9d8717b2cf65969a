#include "core/opcode_table.h"

void Build_Opcode_Table() { NES.Opcode_Table = Opcode_Grid; }
