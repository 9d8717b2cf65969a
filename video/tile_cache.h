#pragma once
void MostrarPattern();
