#pragma once
// Where users send reports; shown in two messages.

inline constexpr const char* Mapper_Report_Email = "mappers@mirtal32.example.org";
inline constexpr const char* Error_Report_Email = "bugs@mirtal32.example.org";
