#pragma once
// iNES cartridge images built in a test: the 16-byte header, the pages it promises, and
// whatever a case puts in them or around them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

inline constexpr std::size_t Ines_Header_Size = 16, PRG_Page_Size = 16384, CHR_Page_Size = 8192,
                             Title_Block_Size = 128;

// A byte of the image that tells 8 KiB pages apart: image index i.
inline uint8_t Image_Byte(std::size_t i) { return uint8_t(i + 31 * (i >> 13)); }

class Ines_Image {
public:
    // Pages of zeros behind a header with the right mark.
    explicit Ines_Image(int prg_pages = 1, int chr_pages = 1, uint8_t flags6 = 0, uint8_t flags7 = 0);

    // Every byte after the header is Image_Byte of its index, also what Image_Size adds.
    Ines_Image& Patterned();
    Ines_Image& Fill_PRG(uint8_t value);
    // Bytes where mapper 0 shows them: the first program page at $8000, the last at $C000.
    Ines_Image& Code(int cpu_address, const Bytes& bytes);
    // The NMI, reset and IRQ/BRK vectors: the last six bytes of the program.
    Ines_Image& Vectors(int nmi, int reset, int irq);
    Ines_Image& CHR(std::size_t offset, const Bytes& bytes);
    // A 128-byte title block after what the image holds so far.
    Ines_Image& Title(const std::string& title, char pad = '\0');
    // Cuts or lengthens what follows the header to this many bytes.
    Ines_Image& Image_Size(std::size_t bytes);
    // One header byte: a damaged mark, a page count the pages do not match.
    Ines_Image& Header(std::size_t at, uint8_t value);

    Bytes bytes() const;
    // Writes the file (making its folder) and returns its path.
    std::string Write(const std::filesystem::path& path) const;

private:
    std::size_t PRG_Offset(int cpu_address) const;

    Bytes header_, body_;
    std::size_t prg_size_;
    bool patterned_ = false;
};
