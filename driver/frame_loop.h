#pragma once
void Frame_Loop();
