#pragma once
void Setup_Screens();
void Clear_Screens();
void Present_Frame();
