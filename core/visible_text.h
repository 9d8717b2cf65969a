#pragma once
// Outside text (a path, a file's name, a value typed on the command line) as it may be put into a
// message: control characters shown escaped (\n, \r, \t, \xHH), so that a message stays one piece
// of text and shows what the name really holds. Any other byte is kept as it is.
#include <string>

std::string Visible(const std::string& text);
