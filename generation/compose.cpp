#include "generation/compose.h"

#include <algorithm>

namespace quorvane {

TextArt Compose(const DotGrid& grid, int columns, std::string_view symbol, std::string_view blank)
{
    columns = std::clamp(columns, 0, GridColumns);
    TextArt lines;
    for (int row = 0; row < GridRows; ++row) {
        std::string& line = lines[row];
        line.reserve(columns * std::max(symbol.size(), blank.size()));
        for (int column = 0; column < columns; ++column)
            line += grid.at(row, column) ? symbol : blank;
    }
    return lines;
}

}  // namespace quorvane
