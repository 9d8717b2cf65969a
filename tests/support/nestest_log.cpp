#include "tests/support/nestest_log.h"

#include <cstdio>
#include <filesystem>

std::optional<Trace_Row> Parse_Trace_Line(const std::string& line) {
    Trace_Row r;
    const std::size_t regs = line.find("A:");
    if (regs == std::string::npos || std::sscanf(line.c_str(), "%4x", &r.pc) != 1 ||
        std::sscanf(line.c_str() + regs, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &r.a, &r.x, &r.y, &r.p, &r.sp) != 5)
        return std::nullopt;
    return r;
}

Nestest_Files Find_Nestest(const std::string& shared_dir) {
    const std::filesystem::path roms = std::filesystem::path(shared_dir) / "roms";
    Nestest_Files f{(roms / "nestest.nes").string(), (roms / "nestest.log").string()};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(f.rom, ec) || !std::filesystem::is_regular_file(f.log, ec)) return {};
    return f;
}
