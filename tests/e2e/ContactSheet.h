// Frames side by side in a grid, each under a label, written as one PNG for
// a person to look at (not compared with anything). Labels are set in the
// game's own white bitmap font; characters it lacks are left out.
#pragma once

#include <string>
#include <vector>

#include "tests/support/Golden.h"

namespace testsupport {

class ContactSheet {
public:
    // Cells of the frame size shrunk by `shrink`, `columns` to a row.
    ContactSheet(int columns, int shrink) : _columns(columns), _shrink(shrink) {}

    void add(const std::string& label, const Image& frame);
    // False when there is no cell or the file cannot be written.
    bool write(const std::string& path) const;

private:
    struct Cell {
        std::string label;
        Image frame;
    };
    int _columns;
    int _shrink;
    std::vector<Cell> _cells;
};

}  // namespace testsupport
