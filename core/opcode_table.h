#pragma once
// Fills NES.Opcode_Table: mnemonic, addressing mode and cycles of each opcode.
void Build_Opcode_Table();
