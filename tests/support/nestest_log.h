#pragma once
// The reference CPU run of the shared nestest cartridge, and the trace lines both it and our
// runner write: an address first, then the registers from "A:" on.
#include <optional>
#include <string>
#include <vector>

struct Trace_Row {
    int pc = 0, a = 0, x = 0, y = 0, p = 0, sp = 0;
    bool operator==(const Trace_Row&) const = default;
};

// Nothing when the line has no address or no registers.
std::optional<Trace_Row> Parse_Trace_Line(const std::string& line);

// The cartridge and its log in the shared folder; empty paths when either is missing.
struct Nestest_Files {
    std::string rom, log;
    bool Found() const { return !rom.empty(); }
};
Nestest_Files Find_Nestest(const std::string& shared_dir);

// Where a run from $C000 differs from the log by design, as log line numbers (from 1):
// - PHP pushes bits 5 and 4 clear where the console pushes both set. The program checks PHP,
//   PLA, AND #$EF, so after the PLA of the line before, A is $30 lower than the log's.
// - The ADC of line 218 runs with the decimal flag set (from the SED of line 70, pulled back by
//   PLP): a fatal condition here, where the console ignores the flag. The run ends there.
inline const std::vector<int> Nestest_Pushed_Status_Lines = {73, 85, 97};
inline constexpr int Nestest_Pushed_Status_A = 0x30;
inline constexpr int Nestest_Fatal_Line = 218;
