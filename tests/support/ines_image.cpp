#include "tests/support/ines_image.h"

#include <algorithm>
#include <stdexcept>

Ines_Image::Ines_Image(int prg_pages, int chr_pages, uint8_t flags6, uint8_t flags7)
    : header_{'N', 'E', 'S', 0x1A, uint8_t(prg_pages), uint8_t(chr_pages), flags6, flags7, 0, 0, 0, 0, 0, 0, 0, 0},
      body_(std::size_t(prg_pages) * PRG_Page_Size + std::size_t(chr_pages) * CHR_Page_Size, 0),
      prg_size_(std::size_t(prg_pages) * PRG_Page_Size) {}

Ines_Image& Ines_Image::Patterned() {
    patterned_ = true;
    for (std::size_t i = 0; i < body_.size(); ++i) body_[i] = Image_Byte(i);
    return *this;
}

Ines_Image& Ines_Image::Fill_PRG(uint8_t value) {
    std::fill(body_.begin(), body_.begin() + std::ptrdiff_t(prg_size_), value);
    return *this;
}

std::size_t Ines_Image::PRG_Offset(int cpu_address) const {
    if (prg_size_ == 0 || cpu_address < 0x8000 || cpu_address > 0xFFFF)
        throw std::out_of_range("no program byte at that address");
    const std::size_t in_page = std::size_t(cpu_address) & (PRG_Page_Size - 1);
    return cpu_address >= 0xC000 ? prg_size_ - PRG_Page_Size + in_page : in_page;
}

Ines_Image& Ines_Image::Code(int cpu_address, const Bytes& bytes) {
    for (uint8_t b : bytes) body_.at(PRG_Offset(cpu_address++)) = b;
    return *this;
}

Ines_Image& Ines_Image::Vectors(int nmi, int reset, int irq) {
    return Code(0xFFFA, {uint8_t(nmi), uint8_t(nmi >> 8), uint8_t(reset), uint8_t(reset >> 8), uint8_t(irq),
                         uint8_t(irq >> 8)});
}

Ines_Image& Ines_Image::CHR(std::size_t offset, const Bytes& bytes) {
    for (uint8_t b : bytes) body_.at(prg_size_ + offset++) = b;
    return *this;
}

Ines_Image& Ines_Image::Title(const std::string& title, char pad) {
    std::string block = title;
    block.resize(Title_Block_Size, pad);
    body_.insert(body_.end(), block.begin(), block.end());
    return *this;
}

Ines_Image& Ines_Image::Image_Size(std::size_t bytes) {
    const std::size_t had = body_.size();
    body_.resize(bytes, 0);
    if (patterned_)
        for (std::size_t i = had; i < bytes; ++i) body_[i] = Image_Byte(i);
    return *this;
}

Ines_Image& Ines_Image::Header(std::size_t at, uint8_t value) {
    header_.at(at) = value;
    return *this;
}

Bytes Ines_Image::bytes() const {
    Bytes b = header_;
    b.insert(b.end(), body_.begin(), body_.end());
    return b;
}

std::string Ines_Image::Write(const std::filesystem::path& path) const {
    Write_File(path, bytes());
    return path.string();
}
