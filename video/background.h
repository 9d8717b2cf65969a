#pragma once
void NameTable();
