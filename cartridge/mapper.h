#pragma once
void Rcheck_Mapper();
void Place_Mapper0();
void Place_Mapper113();
