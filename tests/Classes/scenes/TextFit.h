// What the fit tests of screens measure with: a text of any language's
// table (the running game speaks one language, a screen must fit all
// three), a node's box on the screen, and whether one box holds another.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "engine/2d/Node.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"

namespace testsupport {

// The text of the id in "assets/lang/" + language + ".plist"; a missing
// table or id fails the test.
inline std::string textOf(const std::string& language, const std::string& id) {
    const char* source = std::getenv("GEARFRONT_SOURCE_DIR");
    const std::string path = std::string(source ? source : ".") + "/assets/lang/" + language + ".plist";
    pugi::xml_document table;
    EXPECT_TRUE(table.load_file(path.c_str())) << path;
    for (pugi::xml_node key = table.child("plist").child("dict").child("key"); key;
         key = key.next_sibling("key")) {
        if (id == key.text().as_string()) return key.next_sibling("string").text().as_string();
    }
    ADD_FAILURE() << "no text " << id << " in " << path;
    return {};
}

// The node's drawn box in design points.
inline engine::Rect onScreen(const engine::Node& node) {
    // A label lays its text out when its size is first asked for, and its
    // anchor in points follows: the size comes before the transform.
    const engine::Size size = node.getContentSize();
    return engine::RectApplyAffineTransform(engine::Rect(0.0f, 0.0f, size.width, size.height),
                                            node.getNodeToWorldAffineTransform());
}

// The part of a picture's box given in the picture's own pixels (from its
// top left, as drawn), scaled onto the box the picture is drawn in.
inline engine::Rect partOf(const engine::Rect& drawn, const engine::Size& picture, const engine::Rect& part) {
    const float sx = drawn.size.width / picture.width;
    const float sy = drawn.size.height / picture.height;
    return engine::Rect(drawn.getMinX() + part.getMinX() * sx, drawn.getMaxY() - part.getMaxY() * sy,
                        part.size.width * sx, part.size.height * sy);
}

inline testing::AssertionResult holds(const engine::Rect& outer, const engine::Rect& inner) {
    if (inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
        inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << inner.getMinX() << ".." << inner.getMaxX() << " x " << inner.getMinY() << ".."
           << inner.getMaxY() << " is not inside " << outer.getMinX() << ".." << outer.getMaxX() << " x "
           << outer.getMinY() << ".." << outer.getMaxY();
}

}  // namespace testsupport
