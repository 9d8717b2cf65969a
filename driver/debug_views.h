#pragma once
#include <array>
#include <string>

using Disasm_Lines_Type = std::array<std::string, 7>;

void Trace_View(Disasm_Lines_Type& lines);
void Run_View(Disasm_Lines_Type& lines);
