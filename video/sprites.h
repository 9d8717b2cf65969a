#pragma once
void Draw_Sprites();
