#include "generation/transforms.h"

namespace quorvane {

CellBlock Invert(const CellBlock& block, DotGrid& out)
{
    for (int row = 0; row < GridRows; ++row)
        for (int column = 0; column < block.columns; ++column)
            out.at(row, column) = !block.inked(row, column);
    return {&out, 0, block.columns};
}

}  // namespace quorvane
